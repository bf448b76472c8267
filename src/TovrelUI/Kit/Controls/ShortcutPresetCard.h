#pragma once

#include <optional>

#include "TovrelCore/Shortcuts/GlobalShortcutPreset.h"
#include "TovrelUI/Kit/Font.h"
#include "TovrelUI/Kit/PressButton.h"

namespace quellio {

class KeyCap;
class Label;
class SymbolView;

/// The measures of a preset card; the defaults are those of the settings window.
struct ShortcutPresetCardLook {
    Font titleFont = Font::system(11.5, FontWeight::semibold);
    Font summaryFont = Font::system(10);
    qreal markSize = 13;
    FontWeight markWeight = FontWeight::regular;
    qreal cornerRadius = 10;
    int padding = 10;
    qreal selectedLightFill = 0.08;
    qreal selectedBorderWidth = 1.5;
};

/// One global shortcut preset: its title, its shortcut on a cap and what it is for, on a plate that shows whether it
/// is chosen. The settings' Shortcuts tab and the welcome window show one for each preset, each with its own measures.
/// Clicking it is the caller's `onClick`. Main thread only.
class ShortcutPresetCard : public PressButton {
public:
    using Look = ShortcutPresetCardLook;
    /// The measures of the welcome window's cards.
    static Look welcomeLook();

    explicit ShortcutPresetCard(GlobalShortcutPreset preset, Look look = {}, QWidget* parent = nullptr);

    GlobalShortcutPreset preset() const { return preset_; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool isSelected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintLabel(QPainter& painter) override;
    void hoverDidChange() override { update(); }

private:
    GlobalShortcutPreset preset_;
    Look look_;
    std::optional<bool> shownSelection_;
    Label* title_;
    SymbolView* mark_;
    KeyCap* cap_;
};

}  // namespace quellio
