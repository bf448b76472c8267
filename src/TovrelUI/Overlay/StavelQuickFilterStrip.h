#pragma once

#include <vector>

#include <QWidget>

#include "TovrelCore/Search/QuickClipFilter.h"

namespace quellio {

class AppModel;
class ToolbarButton;

/// The toolbar's quick-filter pills: "All" and one pill for each quick filter that the model offers. Empty, and taking
/// no room, while the model offers none, which it does only with the setting that shows them. Main thread only.
class StavelQuickFilterStrip : public QWidget {
public:
    explicit StavelQuickFilterStrip(AppModel& model, QWidget* parent = nullptr);

    void sync();

    /// "All" first.
    std::vector<ToolbarButton*> pills() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    void layoutPills();

    AppModel& model_;
    ToolbarButton* all_;
    std::vector<std::pair<QuickClipFilter, ToolbarButton*>> pills_;
    /// The size that the strip last told its layout.
    QSize announcedSize_;
};

}  // namespace quellio
