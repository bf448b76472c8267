#pragma once

#include <optional>
#include <vector>

#include <QTimer>

#include "TovrelCore/Clips/Pinboard.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"

namespace quellio {

class AppModel;
class PushButton;
class TextField;
class PressButton;

/// The small form that creates a pinboard or renames and recolours one: a preview chip, the name, the eight colours,
/// and Cancel and Create (or Save). It is a window of its own above the panel, pointing at the tab or the plus that it
/// belongs to, and it takes the keyboard; what was typed for it before it could is waiting in
/// `PinboardPopoverKeyboard`. It closes by changing the model, whose state the tab strip follows. Main thread only.
class PinboardEditorPopover : public OverlayWindow {
public:
    static constexpr int kWidth = 296;

    /// `parent` is the panel; `existing` is the pinboard to edit, none for a new one.
    PinboardEditorPopover(AppModel& model, std::optional<Pinboard> existing, QWidget* parent);
    ~PinboardEditorPopover() override;

    const std::optional<Pinboard>& existing() const { return existing_; }
    /// Stands above `anchor`, pointing at its top edge, inside the screen's visible frame.
    void placeAbove(const QWidget& anchor);

    void submit();
    void cancel();

    TextField& nameField() const { return *name_; }
    PinboardColor chosenColor() const { return color_; }
    const std::vector<PressButton*>& swatches() const { return swatches_; }
    PushButton& confirmButton() const { return *confirm_; }
    /// What the chip shows.
    QString chipText() const;

protected:
    QPainterPath outline() const override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Chip;
    void choose(PinboardColor color);
    void nameDidChange();
    void tryToTakeKeyboard();

    AppModel& model_;
    std::optional<Pinboard> existing_;
    PinboardColor color_;
    Chip* chip_;
    TextField* name_;
    std::vector<PressButton*> swatches_;
    PushButton* confirm_;
    QTimer focusTimer_;
    /// Where the arrow under the body points, from the left edge.
    qreal arrowX_ = kWidth / 2.0;
    int focusAttemptsLeft_ = 0;
};

}  // namespace quellio
