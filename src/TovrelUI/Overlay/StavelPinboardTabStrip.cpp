/*
 * Shows a row of tabs that scrolls sideways when it is wider than its room, with a plus button
 * that stays put after it. `sync` reads the model, compares what it finds with the look applied
 * last and, on a difference, updates, creates or drops tab widgets before `layoutTabs` places
 * them. Clicks, drops and menu choices go to the model, and the tabs follow at the next `sync`. A
 * drag over a tab goes through `setTargeted`, which calls `sync` itself. Scrolling, revealing and
 * the fades share `offset_`, which `layoutTabs` brings back into range.
 */
#include "TovrelUI/Overlay/StavelPinboardTabStrip.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtMath>

#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Cards/ClipDrop.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Overlay/PinboardEditorPopover.h"
#include "TovrelUI/Overlay/ToolbarControls.h"

namespace quellio {
namespace {

constexpr int kTabTopPadding = 1;
/// How far one notch of the wheel moves the tabs.
constexpr qreal kPixelsPerWheelStep = 48;
// Tabs one pixel too wide still count as fitting: 367 in a viewport of 366 stays centred, 368
// scrolls.
constexpr qreal kOverflowTolerance = 1;
// An end that hides no more than this gets no fade.
constexpr qreal kFadeThreshold = 2;

}  // namespace

/// A pinboard's tab: a drop target for cards and tabs, a drag source, and the owner of the pinboard's menu.
class StavelPinboardTabStrip::PinboardTab final : public ToolbarButton {
public:
    // The tab keeps a reference to the strip, which outlives it: the tab is a child of the strip's
    // row and is destroyed with it at the latest.
    PinboardTab(StavelPinboardTabStrip& strip, Pinboard pinboard, QWidget* parent)
        : ToolbarButton(parent), strip_(strip), pinboard_(std::move(pinboard)) {
        setAcceptDrops(true);
    }

    const Pinboard& pinboard() const { return pinboard_; }
    // Replaces the data alone; `sync` sets the look and the description afterwards.
    void setPinboard(Pinboard pinboard) { pinboard_ = std::move(pinboard); }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Remembered for the left button only, so a press of another button never starts a drag.
        if (event->button() == Qt::LeftButton) pressPoint_ = event->position();
        ToolbarButton::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (pressPoint_ && (event->position() - *pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            // Forgotten before the drag runs, so that one press starts one drag.
            pressPoint_.reset();
            // The release that ends a drag does not reach the button, which would otherwise stay
            // drawn as pressed.
            setDown(false);
            auto* drag = new QDrag(this);
            // QDrag takes ownership of the mime data, hence the `release`.
            drag->setMimeData(ClipDrop::pinboardDragProvider(pinboard_.id).release());
            drag->setPixmap(grab());
            drag->setHotSpot(event->position().toPoint());
            // Runs a nested event loop, during which a `sync` may drop this very tab, so no member
            // is touched after it returns.
            drag->exec(Qt::CopyAction);  // the tab is only ever copied, never moved out of the panel
            return;
        }
        ToolbarButton::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        pressPoint_.reset();
        ToolbarButton::mouseReleaseEvent(event);
    }

    void dragEnterEvent(QDragEnterEvent* event) override {
        // Ignoring the enter refuses the drag for this tab, which is why `dragMoveEvent` accepts
        // without looking at the data again.
        if (!ClipDrop::accepts(*event->mimeData())) return event->ignore();
        event->setDropAction(Qt::CopyAction);
        event->accept();
        strip_.setTargeted(pinboard_.id, true);
    }

    void dragMoveEvent(QDragMoveEvent* event) override {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

    void dragLeaveEvent(QDragLeaveEvent*) override { strip_.setTargeted(pinboard_.id, false); }

    void dropEvent(QDropEvent* event) override {
        // Qt sends no leave event after a drop, so the highlight has to be taken off here.
        strip_.setTargeted(pinboard_.id, false);
        AppModel& model = strip_.model_;
        const Uuid target = pinboard_.id;
        // The handler captures the model and a copy of the id rather than the tab, because
        // changing the model can remove the tab. A dropped pinboard is moved to the target;
        // anything else is pinned to it, as a single card unless that card belongs to the
        // selection.
        const bool accepted = ClipDrop::receive(*event->mimeData(), [&model, target](ClipDrop::Payload payload) {
            if (payload.kind == ClipDrop::Payload::Kind::pinboard) return model.movePinboard(payload.id, target);
            std::vector<Uuid> ids{payload.id};
            // A card of a selection brings the whole visible selection, in the order of the strip.
            if (model.selectedItemIDs().contains(payload.id)) {
                ids.clear();
                for (const ClipRef& clip : model.selectedItemsInScreenOrder()) ids.push_back(clip->id);
            }
            model.pinItems(std::move(ids), target);
        });
        if (!accepted) return event->ignore();
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        AppModel& model = strip_.model_;
        // The actions work on a copy taken when the menu opens, so a later `setPinboard` does not
        // change what they edit or delete.
        const Pinboard pinboard = pinboard_;
        menu->addAction("Edit Pinboard…", [&model, pinboard] { model.setEditingPinboard(pinboard); });
        menu->addSeparator();
        menu->addAction("Delete Pinboard", [&model, id = pinboard.id] { model.deletePinboard(id); });
        // Returns at once, unlike `exec`; the menu deletes itself when it closes.
        menu->popup(event->globalPos());
    }

private:
    StavelPinboardTabStrip& strip_;
    Pinboard pinboard_;
    std::optional<QPointF> pressPoint_;
};

// The nesting of the widgets does the scrolling: `row_` moves inside `viewport_`, which clips it,
// while `plus_` belongs to the strip itself and so neither scrolls nor fades. `sync` comes last
// because it uses all of these widgets.
StavelPinboardTabStrip::StavelPinboardTabStrip(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      viewport_(new QWidget(this)),
      row_(new QWidget(viewport_)),
      history_(new ToolbarButton(row_)),
      plus_(new ToolbarButton(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    history_->onClick = [this] { model_.selectTab(std::nullopt); };
    plus_->onClick = [this] { model_.setPresentingNewPinboard(true); };
    plus_->setDescription(toQt(platformText("New Pinboard (⇧⌘N)")), "New Pinboard", "Creates a new pinboard tab");
    sync();
}

// Defined here because the header only declares `PinboardEditorPopover`, and `unique_ptr` needs
// the complete type to delete it.
StavelPinboardTabStrip::~StavelPinboardTabStrip() = default;

// The pointers are borrowed: a later `sync` may schedule a tab for deletion.
std::vector<ToolbarButton*> StavelPinboardTabStrip::tabs() const {
    std::vector<ToolbarButton*> all{history_};
    all.insert(all.end(), pinboardTabs_.begin(), pinboardTabs_.end());
    return all;
}

// No id means the history's tab. An id without a tab gives null, which callers have to check for.
ToolbarButton* StavelPinboardTabStrip::tabFor(std::optional<Uuid> pinboardID) const {
    if (!pinboardID) return history_;
    const auto tab =
        std::ranges::find_if(pinboardTabs_, [&](PinboardTab* each) { return each->pinboard().id == *pinboardID; });
    return tab == pinboardTabs_.end() ? nullptr : *tab;
}

void StavelPinboardTabStrip::sync() {
    const bool isSearching = model_.searchQuery().isGlobalSearchActive();
    const std::optional<Uuid> active = model_.activePinboardID();

    // Most model changes, such as each opening of the panel, leave the tabs as they are.
    SyncedLook wanted{.pinboards = model_.pinboards(),
                      .activeTab = isSearching ? std::nullopt : std::optional(active),
                      .targetedPinboardID = targetedPinboardID_,
                      .appearance = SystemAppearance::current()};
    // The editor is not part of the compared look, so it is brought up to date even when the tabs
    // are not touched.
    if (syncedLook_ == wanted) return syncEditor();
    // Another tab made active, or the tabs changed around the active one: it is brought into view, as it is when
    // clicked. A drag over the tabs, which rings them, leaves the row where it is.
    if (!syncedLook_ || syncedLook_->activeTab != wanted.activeTab || syncedLook_->pinboards != wanted.pinboards) {
        revealsActiveTab_ = true;
    }
    syncedLook_ = std::move(wanted);

    const QString historyTitle = TovrelL10n::clipboardTab();
    history_->setLook(ToolbarLooks::tabPill(historyTitle, std::nullopt, true, !isSearching && !active, false));
    history_->setDescription(historyTitle, historyTitle);
    history_->setSelectedForAccessibility(!isSearching && !active);

    // Tabs are matched by pinboard, so the one under the pointer or a drag stays the same widget.
    std::vector<PinboardTab*> kept;
    for (const Pinboard& pinboard : model_.pinboards()) {
        auto existing =
            std::ranges::find_if(pinboardTabs_, [&](PinboardTab* tab) { return tab->pinboard().id == pinboard.id; });
        PinboardTab* tab = nullptr;
        if (existing != pinboardTabs_.end()) {
            tab = *existing;
            // Taking each match out leaves in `pinboardTabs_` just the tabs whose pinboard is
            // gone, which the loop further down removes.
            pinboardTabs_.erase(existing);
            tab->setPinboard(pinboard);
        } else {
            tab = new PinboardTab(*this, pinboard, row_);
            tab->onClick = [this, id = pinboard.id] { model_.selectTab(id); };
            // A child added to a parent that is already visible stays hidden until it is shown.
            tab->show();
        }
        const bool isActive = !isSearching && active == pinboard.id;
        // Names are data: they show as they are, markup and all.
        const QString title = toQt(pinboard.name);
        tab->setLook(ToolbarLooks::tabPill(title, viewColor(pinboard.color), false, isActive,
                                           targetedPinboardID_ == pinboard.id));
        tab->setDescription(title, title);
        tab->setSelectedForAccessibility(isActive);
        kept.push_back(tab);
    }
    for (PinboardTab* gone : pinboardTabs_) {
        gone->hide();
        gone->deleteLater();  // it may be the tab whose menu or drop is running
    }
    pinboardTabs_ = std::move(kept);
    // Has to follow the swap above, because `tabFor` searches `pinboardTabs_`. Without it, the id
    // of a deleted pinboard would stay targeted if its tab never got a leave event.
    if (targetedPinboardID_ && !tabFor(targetedPinboardID_)) targetedPinboardID_.reset();

    plus_->setLook(ToolbarLooks::circle("plus", Font::system(11.5, FontWeight::semibold), true));
    syncEditor();
    layoutTabs();
}

// Makes the popover match the model. A new pinboard takes precedence over one being edited, and
// with neither, or with no tab to anchor to, the popover is closed.
void StavelPinboardTabStrip::syncEditor() {
    std::optional<Pinboard> wanted;
    const bool wantsNew = model_.isPresentingNewPinboard();
    if (!wantsNew && model_.editingPinboard()) wanted = model_.editingPinboard();
    const QWidget* anchor = wantsNew ? plus_ : wanted ? tabFor(wanted->id) : nullptr;

    // An editor without an `existing` pinboard is the one for a new pinboard. Edited pinboards are
    // compared by id alone, so a change of name or colour does not rebuild the open editor and
    // lose its state.
    const bool matches =
        editor_ && anchor &&
        (wantsNew ? !editor_->existing() : editor_->existing() && editor_->existing()->id == wanted->id);
    if (matches) return;
    editor_.reset();
    if (!anchor) return;
    editor_ = std::make_unique<PinboardEditorPopover>(model_, wanted, *window());
    editor_->setAnchor(*anchor);
    editor_->present();
}

void StavelPinboardTabStrip::setOpticalTrailingBalance(qreal balance) {
    // Changes under half a pixel are dropped, which spares a layout that would hardly move
    // anything.
    if (qAbs(balance - balance_) < 0.5) return;
    balance_ = std::max(balance, 0.0);
    layoutTabs();
}

// The history's tab comes on top of the pinboards', so there are as many gaps as pinboards. Tabs
// of 80, 60 and 70 take 210 + 2 × 6 = 222.
qreal StavelPinboardTabStrip::contentWidth() const {
    qreal width = 0;
    for (const ToolbarButton* tab : tabs()) width += tab->sizeHint().width();
    return qCeil(width + kSpacing * (pinboardTabs_.size()));
}

// The room left once the plus and its gap are taken off: 366 in a strip of 400, and never
// negative.
qreal StavelPinboardTabStrip::viewportWidth() const {
    return std::max<qreal>(width() - (kPlusSide + kSpacing), 0);
}

bool StavelPinboardTabStrip::isOverflowing() const {
    return contentWidth() > viewportWidth() + kOverflowTolerance;
}

bool StavelPinboardTabStrip::showsLeadingFade() const {
    return isOverflowing() && offset_ > kFadeThreshold;
}

// With 600 of content in a viewport of 300, the trailing fade shows while the offset is below 298.
bool StavelPinboardTabStrip::showsTrailingFade() const {
    return isOverflowing() && contentWidth() - kFadeThreshold > offset_ + viewportWidth();
}

// Places the row, the plus and the fades from the tabs' size hints. The order matters: revealing
// needs the tabs' new positions, while the row's position and the fades need the final offset.
void StavelPinboardTabStrip::layoutTabs() {
    const qreal content = contentWidth();
    const qreal viewport = viewportWidth();
    const bool overflows = isOverflowing();
    if (!overflows) offset_ = 0;
    // `scrollBy` adds its delta unchecked, and tabs may have gone since the last layout, so the
    // offset is limited here.
    offset_ = std::clamp(offset_, 0.0, std::max(content - viewport, 0.0));

    qreal x = 0;
    for (ToolbarButton* tab : tabs()) {
        const QSize size = tab->sizeHint();
        tab->setGeometry(qRound(x), kTabTopPadding, size.width(), size.height());
        x += size.width() + kSpacing;
    }
    // Without any width there is nothing to scroll to, so the request is kept for a later layout.
    if (revealsActiveTab_ && viewport > 0) {
        revealsActiveTab_ = false;
        revealActiveTab(content, viewport);
    }
    row_->resize(qCeil(content), kHeight);
    row_->move(-qRound(offset_), 0);

    // A row that fits stands in the middle, with the room the owner asked for kept free after it.
    const qreal trailingPad = overflows ? 0 : std::min(balance_, std::max(viewport - content, 0.0));
    const qreal visibleTabs = overflows ? viewport : content;
    const qreal stack = visibleTabs + kSpacing + kPlusSide + trailingPad;
    const qreal left = overflows ? 0 : std::floor((width() - stack) / 2);
    viewport_->setGeometry(qRound(left), 0, qCeil(visibleTabs), kHeight);
    // Sized here, and not by its first showing, so that a picture of the hidden strip is what it shows.
    plus_->setGeometry({QPoint(qRound(left + visibleTabs + kSpacing), (kHeight - kPlusSide) / 2), plus_->sizeHint()});

    if (overflows) {
        if (!fade_) {
            fade_ = new QGraphicsOpacityEffect(viewport_);
            fade_->setOpacity(1);  // the effect starts at 0.7, and only the mask's ends may fade
            viewport_->setGraphicsEffect(fade_);
        }
        QLinearGradient mask(0, 0, viewport, 0);
        // The stops are fractions of the viewport. At 280 wide with both fades, the mask is
        // transparent at 0, opaque from 14 / 280 = 0.05 to about 0.92, and transparent again at 1.
        const qreal lead = showsLeadingFade() && viewport > 0 ? kLeadingFade / viewport : 0;
        const qreal trail = showsTrailingFade() && viewport > 0 ? kTrailingFade / viewport : 0;
        mask.setColorAt(0, lead > 0 ? Qt::transparent : Qt::black);
        mask.setColorAt(std::min(lead, 1.0), Qt::black);
        mask.setColorAt(std::max(1 - trail, lead), Qt::black);
        mask.setColorAt(1, trail > 0 ? Qt::transparent : Qt::black);
        fade_->setOpacityMask(mask);
    } else if (fade_) {
        viewport_->setGraphicsEffect(nullptr);  // deletes the effect
        // The widget owned the effect, so the pointer would dangle; null also makes the next
        // overflow create a new one.
        fade_ = nullptr;
    }
}

// Reads positions that `layoutTabs` has just set. In a viewport of 300 at offset 0, a tab from 320
// to 400 moves the offset to 400 - 300 + 22 = 122. The left edge is checked last, so it wins when
// a tab is too wide for both. The clamp stops the margin for the fade from scrolling past either
// end.
void StavelPinboardTabStrip::revealActiveTab(qreal content, qreal viewport) {
    const std::optional<std::optional<Uuid>> active = syncedLook_ ? syncedLook_->activeTab : std::nullopt;
    const ToolbarButton* tab = active ? tabFor(*active) : nullptr;
    if (!tab || !isOverflowing()) return;
    // Whole, and clear of the fades at the ends that still hide more.
    const qreal left = tab->x();
    const qreal right = tab->x() + tab->width();
    qreal offset = offset_;
    if (right > offset + viewport - kTrailingFade) offset = right - viewport + kTrailingFade;
    if (left < offset + kLeadingFade) offset = left - kLeadingFade;
    offset_ = std::clamp(offset, 0.0, std::max(content - viewport, 0.0));
}

void StavelPinboardTabStrip::scrollBy(qreal delta) {
    if (!isOverflowing()) return;
    offset_ += delta;
    layoutTabs();
}

// The target is part of the look that `sync` compares, so changing it is enough to have the
// highlight redrawn.
void StavelPinboardTabStrip::setTargeted(std::optional<Uuid> id, bool isTargeted) {
    if (isTargeted) {
        targetedPinboardID_ = id;
    } else if (targetedPinboardID_ == id) {
        // A late leave of one tab must not take the highlight that its neighbour has just taken.
        targetedPinboardID_.reset();
    } else {
        return;
    }
    sync();
}

QSize StavelPinboardTabStrip::sizeHint() const {
    return {qCeil(contentWidth()) + kSpacing + kPlusSide, kHeight};
}

// Far less than the tabs may need, so a layout can squeeze the strip and let the row scroll.
QSize StavelPinboardTabStrip::minimumSizeHint() const {
    return {120, kHeight};
}

void StavelPinboardTabStrip::resizeEvent(QResizeEvent*) {
    revealsActiveTab_ = true;  // a narrower row may hide it
    layoutTabs();
}

void StavelPinboardTabStrip::wheelEvent(QWheelEvent* event) {
    // A plain wheel turns the row: the mouse of most people has no horizontal wheel.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    qreal delta = 0;
    // Pixel deltas, where the device gives them, are used as they are; otherwise 120 units of
    // angle, one notch, become 48 pixels. The axis with the larger movement counts.
    if (!pixels.isNull()) {
        delta = qAbs(pixels.x()) > qAbs(pixels.y()) ? pixels.x() : pixels.y();
    } else {
        delta = (qAbs(angle.x()) > qAbs(angle.y()) ? angle.x() : angle.y()) / 120.0 * kPixelsPerWheelStep;
    }
    // An ignored event goes on to the parent, so a row that fits does not swallow the wheel.
    if (!isOverflowing() || delta == 0) return event->ignore();
    // A negative delta raises the offset, which moves the row left and uncovers later tabs.
    scrollBy(-delta);
    event->accept();
}

}  // namespace quellio
