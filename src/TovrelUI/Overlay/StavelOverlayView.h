#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "TovrelCore/Base/Signal.h"

class QHBoxLayout;

namespace quellio {

class AppModel;
class StavelCardStripHost;
class StavelCardStripNSView;
class StavelFilterRibbon;
class StavelNoticePill;
class StavelPinboardTabStrip;
class StavelQuickFilterStrip;
class StavelSearchControlView;
class StavelShortcutsSheet;
class ToolbarButton;
struct CardDragTracker;

/// The whole content of the card panel: the resize handle, the toolbar, a notice, the filter ribbon and the card strip
/// in one column on the panel's backdrop, with the in-panel toast floating over the strip and the border on top. Its
/// views are made once and follow the model in place, so focus, hover, drags and an open editor outlive every change.
/// It keeps the search field's focus in step with `AppModel::isSearchFocused`, announces toasts, presents the
/// keyboard shortcuts sheet and closes the loupe when a sheet or an editor opens. Main thread only.
class StavelOverlayView : public QWidget {
public:
    struct Options {
        /// Asked for a new panel height while the handle is dragged; the panel clamps it.
        std::function<void(double height)> onResizeHeight;
        std::shared_ptr<CardDragTracker> dragTracker;
        /// Ends the application, for the menu's last entry.
        std::function<void()> quit;
    };

    StavelOverlayView(AppModel& model, Options options, QWidget* parent = nullptr);
    ~StavelOverlayView() override;

    /// Brings every view up to date with the model. It runs by itself after each change.
    void sync();

    StavelSearchControlView& searchControl() const { return *search_; }
    StavelPinboardTabStrip& tabStrip() const { return *tabs_; }
    StavelQuickFilterStrip& quickFilters() const { return *quickFilters_; }
    StavelFilterRibbon& filterRibbon() const { return *ribbon_; }
    StavelCardStripHost& stripHost() const { return *stripHost_; }
    StavelCardStripNSView& cardStrip() const;
    /// The height of the rows above the card strip, with the filter ribbon as far as it has come in.
    int heightAboveStrip() const;
    /// The rows above the strip that come and go: the notice and the filter ribbon.
    std::array<QWidget*, 2> passingRows() const;
    /// Their part of `heightAboveStrip`.
    int heightOfPassingRows() const;
    QWidget& resizeHandle() const;
    /// Present while a notice shows.
    StavelNoticePill* notice() const;
    ToolbarButton& pausedBadge() const { return *pausedBadge_; }
    ToolbarButton& compactButton() const { return *compactButton_; }
    ToolbarButton& settingsButton() const { return *settingsButton_; }
    ToolbarButton& moreButton() const { return *moreButton_; }
    /// The group at the toolbar's end, whose width balances the tabs.
    QWidget& rightControls() const { return *rightControls_; }
    int rightControlsWidth() const { return rightControlsWidth_; }
    /// The text of the in-panel toast while one shows.
    std::optional<QString> toastText() const;
    StavelShortcutsSheet* shortcutsSheet() const { return shortcutsSheet_.get(); }

    /// Opens the menu of the ellipsis button.
    void openMoreMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class ResizeHandle;
    class ToastCapsule;
    class Border;

    void syncToolbar();
    void syncFocus();
    void syncToast();
    void syncSheets();
    void measureRightControls();
    qreal cornerRadius() const;

    AppModel& model_;
    Options options_;
    ResizeHandle* handle_;
    StavelSearchControlView* search_;
    StavelPinboardTabStrip* tabs_;
    QWidget* rightControls_;
    QHBoxLayout* toolbar_;
    StavelQuickFilterStrip* quickFilters_;
    ToolbarButton* pausedBadge_;
    ToolbarButton* compactButton_;
    ToolbarButton* settingsButton_;
    ToolbarButton* moreButton_;
    StavelNoticePill* notice_;
    StavelFilterRibbon* ribbon_;
    StavelCardStripHost* stripHost_;
    ToastCapsule* toast_;
    Border* border_;
    std::unique_ptr<StavelShortcutsSheet> shortcutsSheet_;

    int rightControlsWidth_ = 64;
    bool wasSearchFocused_ = false;
    bool hadModalSheet_ = false;
    std::uint64_t toastSequence_ = 0;
    Subscription modelChanges_;
    Subscription appearanceChanges_;
};

}  // namespace quellio
