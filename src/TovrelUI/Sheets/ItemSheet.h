#pragma once

#include <QSize>

#include "TovrelUI/Panel/WindowOverPanel.h"

namespace quellio {

class AppModel;

/// A sheet of a clip, centred on the card panel. It is closed by clearing its member of the model, which is what
/// `dismiss` does. Main thread only.
class ItemSheet : public WindowOverPanel {
public:
    static constexpr qreal kCornerRadius = 14;

    ItemSheet(AppModel& model, QWidget& panel);

    /// Ends the presentation: clears the model's member for this sheet, which closes it.
    virtual void dismiss() = 0;

protected:
    /// Centred on the panel, inside `visibleFrame`.
    void placeOverPanel(QRect panelFrame, QRect visibleFrame) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    AppModel& model_;
};

}  // namespace quellio
