#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "TovrelCore/Base/Uuid.h"
#include "TovrelCore/Clips/Pinboard.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"

class QGraphicsOpacityEffect;

namespace quellio {

class AppModel;
class PinboardEditorPopover;
class ToolbarButton;

/// The toolbar's tabs: the clipboard history, one tab per pinboard in the saved order, and the plus that creates a
/// pinboard. A pinboard tab takes dropped cards (pins them) and dropped tabs (reorders), can itself be dragged, opens
/// its editor from its menu, and anchors that editor. Tabs wider than the room scroll under the wheel, with a fade at
/// each edge that hides more; the row scrolls by itself to the active tab whenever another becomes active or the tabs
/// change around it. The tabs are kept and updated in place, so hover, drags and an open editor survive a change of the
/// model. Main thread only.
class StavelPinboardTabStrip : public QWidget {
public:
    static constexpr int kHeight = 30;
    static constexpr int kSpacing = 6;
    static constexpr int kPlusSide = 28;
    static constexpr int kLeadingFade = 14;
    static constexpr int kTrailingFade = 22;

    explicit StavelPinboardTabStrip(AppModel& model, QWidget* parent = nullptr);
    ~StavelPinboardTabStrip() override;

    void sync();
    /// How much room the owner asks for beside a row that fits, so that the tabs look centred in the toolbar.
    void setOpticalTrailingBalance(qreal balance);

    /// The history's tab first, then the pinboards'.
    std::vector<ToolbarButton*> tabs() const;
    ToolbarButton* tabFor(std::optional<Uuid> pinboardID) const;
    ToolbarButton& plusButton() const { return *plus_; }
    /// The pinboard whose tab a drag is over.
    std::optional<Uuid> targetedPinboardID() const { return targetedPinboardID_; }
    PinboardEditorPopover* editor() const { return editor_.get(); }

    bool isOverflowing() const;
    qreal scrollOffset() const { return offset_; }
    bool showsLeadingFade() const;
    bool showsTrailingFade() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class PinboardTab;

    void syncEditor();
    void layoutTabs();
    qreal contentWidth() const;
    qreal viewportWidth() const;
    /// Scrolls the row so that the active tab is wholly in view, if it is not.
    void revealActiveTab(qreal content, qreal viewport);
    void scrollBy(qreal delta);
    void setTargeted(std::optional<Uuid> id, bool isTargeted);

    AppModel& model_;
    QWidget* viewport_;
    QWidget* row_;
    ToolbarButton* history_;
    std::vector<PinboardTab*> pinboardTabs_;
    ToolbarButton* plus_;
    QGraphicsOpacityEffect* fade_ = nullptr;
    std::unique_ptr<PinboardEditorPopover> editor_;
    std::optional<Uuid> targetedPinboardID_;
    /// What the tabs were last given their looks from.
    struct SyncedLook {
        std::vector<Pinboard> pinboards;
        /// Absent while searching, when no tab is active; inside, none is the clipboard history.
        std::optional<std::optional<Uuid>> activeTab;
        std::optional<Uuid> targetedPinboardID;
        SystemAppearance appearance;
        bool operator==(const SyncedLook&) const = default;
    };
    std::optional<SyncedLook> syncedLook_;
    qreal balance_ = 0;
    qreal offset_ = 0;
    /// Whether the next layout brings the active tab into view.
    bool revealsActiveTab_ = true;
};

}  // namespace quellio
