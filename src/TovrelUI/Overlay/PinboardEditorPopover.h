#pragma once

#include <optional>
#include <vector>

#include <QPointer>
#include <QTimer>

#include "TovrelCore/Clips/Pinboard.h"
#include "TovrelUI/Panel/WindowOverPanel.h"

namespace quellio {

class AppModel;
class PushButton;
class TextField;
class PressButton;

/// The small form that creates a pinboard or renames and recolours one: a preview chip, the name, the eight colours,
/// and Cancel and Create (or Save). It is a window of its own above the panel, pointing at the tab or the plus that it
/// belongs to, and it takes the keyboard; what was typed for it before it could is waiting in
/// `PinboardPopoverKeyboard`. It closes by changing the model, whose state the tab strip follows. Main thread only.
class PinboardEditorPopover : public WindowOverPanel {
public:
    static constexpr int kWidth = 296;

    /// `existing` is the pinboard to edit, none for a new one.
    PinboardEditorPopover(AppModel& model, std::optional<Pinboard> existing, QWidget& panel);
    ~PinboardEditorPopover() override;

    const std::optional<Pinboard>& existing() const { return existing_; }
    /// The tab or the plus that the editor stands above, pointing at its top edge.
    void setAnchor(const QWidget& anchor) { anchor_ = &anchor; }

    void submit();
    void cancel();

    TextField& nameField() const { return *name_; }
    PinboardColor chosenColor() const { return color_; }
    const std::vector<PressButton*>& swatches() const { return swatches_; }
    PushButton& confirmButton() const { return *confirm_; }
    /// What the chip shows.
    QString chipText() const;

protected:
    void placeOverPanel(QRect panelFrame, QRect visibleFrame) override;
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
    QPointer<const QWidget> anchor_;
    QTimer focusTimer_;
    /// Where the arrow under the body points, from the left edge.
    qreal arrowX_ = kWidth / 2.0;
    int focusAttemptsLeft_ = 0;
};

}  // namespace quellio
