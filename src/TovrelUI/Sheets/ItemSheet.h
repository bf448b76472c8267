#pragma once

#include <QSize>

#include "TovrelUI/Panel/WindowOverPanel.h"

namespace quellio {

class AppModel;

/// A sheet of a clip, above the card panel or over its cards. It is closed by clearing its member of the model, which
/// is what `dismiss` does. Main thread only.
class ItemSheet : public WindowOverPanel {
public:
    static constexpr qreal kCornerRadius = 14;

    ItemSheet(AppModel& model, QWidget& panel);

    /// Ends the presentation: clears the model's member for this sheet, which closes it.
    virtual void dismiss() = 0;

protected:
    /// The sheet's size where the screen has room for it; on a low screen it is lower, down to what its rows need.
    /// Without one, it is as large as its content asks.
    void setLargestSize(QSize size);
    /// Beside the panel, clear of its toolbar, inside `visibleFrame`; lower than it would be where the screen is low.
    void placeOverPanel(QRect panelFrame, QRect visibleFrame) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    AppModel& model_;

private:
    QSize largestSize_;
};

}  // namespace quellio
