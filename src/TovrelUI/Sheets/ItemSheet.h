#pragma once

#include <QSize>

#include "TovrelPlatform/Windows/OverlayWindow.h"

namespace quellio {

class AppModel;

/// A sheet of the card panel: a window of its own above the panel that takes the keyboard while it shows and gives
/// it back when it hides. It is shown and hidden with the panel, and closed by clearing its member of the model,
/// which is what `dismiss` does. Main thread only.
class ItemSheet : public OverlayWindow {
public:
    static constexpr qreal kCornerRadius = 14;

    ItemSheet(AppModel& model, QWidget& panel);

    /// Ends the presentation: clears the model's member for this sheet, which closes it.
    virtual void dismiss() = 0;

    /// Centred on the panel, inside `visibleFrame`.
    void place(QRect panelFrame, QRect visibleFrame);

protected:
    void paintEvent(QPaintEvent* event) override;

    AppModel& model_;
};

}  // namespace quellio
