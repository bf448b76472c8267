#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;

#include "TovrelUI/Kit/AnimatedValue.h"

namespace quellio {

class AppModel;
class Label;
class ToolbarButton;

/// The row of facet menus under the toolbar that narrows the strip by kind, source application and capture date, with
/// a reset button and the number of matching clips. It is up while `AppModel::showAllFilters` is on or while a facet
/// is set, and slides in and out. Every choice goes straight into the model's query. Main thread only.
class StavelFilterRibbon : public QWidget {
public:
    explicit StavelFilterRibbon(AppModel& model, QWidget* parent = nullptr);

    void sync();
    bool isShown() const { return isShown_; }
    /// Whether it is still sliding in or out.
    bool isSliding() const { return reveal_.isAnimating(); }

    ToolbarButton& typeMenuButton() const { return *type_; }
    ToolbarButton& appMenuButton() const { return *app_; }
    ToolbarButton& dateMenuButton() const { return *date_; }
    ToolbarButton& resetButton() const { return *reset_; }
    QString matchCountText() const;

    /// The menus, built as they are opened.
    void openTypeMenu();
    void openAppMenu();
    void openDateMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

private:
    class Row;
    void setReveal(qreal reveal);

    AppModel& model_;
    Row* row_;
    ToolbarButton* type_;
    ToolbarButton* app_;
    ToolbarButton* date_;
    ToolbarButton* reset_;
    Label* count_;
    QGraphicsOpacityEffect* fade_ = nullptr;
    AnimatedValue<qreal> reveal_;
    bool isShown_ = false;
};

}  // namespace quellio
