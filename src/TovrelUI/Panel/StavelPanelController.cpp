#include "TovrelUI/Panel/StavelPanelController.h"

#include <algorithm>

#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "TovrelCore/Base/Log.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Async/DelayedCall.h"
#include "TovrelPlatform/Windows/Screens.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Paste/DirectPasteService.h"
#include "TovrelUI/Loupe/LoupePanelController.h"
#include "TovrelUI/Overlay/PinboardPopoverKeyboard.h"
#include "TovrelUI/Overlay/StavelOverlayView.h"
#include "TovrelUI/Panel/ClipDragController.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Panel/OpeningFrameCover.h"
#include "TovrelUI/Panel/PresentedSheets.h"
#include "TovrelUI/Panel/StavelEventMonitor.h"
#include "TovrelUI/Panel/StavelKeyMap.h"
#include "TovrelUI/Panel/StavelOpenProbe.h"
#include "TovrelUI/Panel/WindowOverPanel.h"
#include "TovrelUI/Sheets/ItemSheetPresenter.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"
#include "TovrelUI/Strip/StripAccessibilityBridge.h"
#include "TovrelUI/Strip/StripGeometry.h"

namespace quellio {
namespace {

constexpr Logger kLog("stavel");

constexpr int kScreenInset = 14;
/// On a visible frame no larger than this the panel needs the room more than the inset.
constexpr QSize kLargestFrameWithoutInsets(244, 204);
constexpr QRect kFrameWithoutScreen(0, 0, 1440, 900);

/// How long after a card's time turns to its next reading the picture of the next opening is taken again.
constexpr double kTimeTextChangeMargin = 0.05;
/// How long the views may wait to hear of an opening's own changes, should its first frame be late.
constexpr double kHeldBackChangesSeconds = 0.05;

constexpr qreal kRegularCornerRadius = 26;
constexpr qreal kCompactCornerRadius = 20;

std::optional<QRect> visibleFrameOf(const std::optional<Screen>& screen) {
    return screen ? std::optional(screen->visibleFrame) : std::nullopt;
}

/// Reports each change of a row's height, and its coming and going.
class HeightWatcher : public QObject {
public:
    HeightWatcher(QWidget& row, std::function<void()> onChange) : QObject(&row), onChange_(std::move(onChange)) {
        row.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) changed();
        if (event->type() != QEvent::Resize) return false;
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().height() != resize->oldSize().height()) changed();
        return false;
    }

private:
    /// Once the change is done: a row that takes a fixed height is resized before its layout forgets the height it
    /// had, which the panel's height is worked out from.
    void changed() { pending_.start(0, onChange_); }

    std::function<void()> onChange_;
    DelayedCall pending_;
};

void fill(QWidget& container, QWidget& content) {
    auto* layout = new QVBoxLayout(&container);
    layout->setContentsMargins({});
    layout->setSizeConstraint(QLayout::SetNoConstraint);  // the frame follows the screen, not the content
    layout->addWidget(&content);
}

}  // namespace

StavelPanelController::StavelPanelController(AppModel& model, Options options)
    : model_(model),
      visibleFrameOverride_(std::move(options.visibleFrameOverride)),
      panel_(std::make_unique<KeyableOverlayPanel>()),
      openProbe_(std::make_unique<StavelOpenProbe>(*panel_)),
      dragController_(std::make_unique<ClipDragController>(model, *panel_)) {
    if (!options.fullKeyboardAccessEnabled) {
        options.fullKeyboardAccessEnabled = [] { return SystemAppearance::current().fullKeyboardAccess; };
    }
    keyMap_ = std::make_unique<StavelKeyMap>(
        model_, *panel_,
        StavelKeyMap::Host{.fullKeyboardAccessEnabled = std::move(options.fullKeyboardAccessEnabled),
                           .hidePanel = [this] { hide(); },
                           .quit = QCoreApplication::quit,
                           .forwardToPinboardEditor = PinboardPopoverKeyboard::forwardOrKeep});
    installContent();
    placePanel(visibleFrameOf(screens::active()).value_or(kFrameWithoutScreen));

    dragController_->onDroppedOutside = [this] { hide(); };
    model_.onRequestRegularStavelHeight = [this] { updatePanelHeight(TovrelSettings::kDefaultPanelHeight); };

    loupe_ = std::make_unique<LoupePanelController>(model_);
    sheets_ = std::make_unique<ItemSheetPresenter>(model_, *panel_);
    model_.onLoupeVisibilityChanged = [this](bool) { updateLoupeVisibility(); };
    model_.onLoupeAnchorNeedsUpdate = [this] { repositionLoupe(); };
    modelObservation_ = model_.observe([this] {
        // A sheet takes the loupe's place.
        if (model_.isLoupeOpen() && hasModalSheetPresented(model_)) updateLoupeVisibility();
        stageNextOpeningSoon();
    });
    // A copy is what most often comes right before the shortcut, so the hidden panel gets ready for it inside the
    // capture: an opening in the same turn would otherwise paint the whole strip anew.
    captureObservation_ = model_.observeCaptures([this] {
        if (!isStaging_) stageNextOpening();
    });
    appearanceObservation_ = SystemAppearance::observe([this] { stageNextOpeningSoon(); });
    cardStrip_->onRepaintWhileHidden = [this] { stageNextOpeningSoon(); };
}

StavelPanelController::~StavelPanelController() {
    cardStrip_->onRepaintWhileHidden = nullptr;
    model_.onRequestRegularStavelHeight = nullptr;
    model_.onLoupeVisibilityChanged = nullptr;
    model_.onLoupeAnchorNeedsUpdate = nullptr;
    panel_->resultsAccessibilityFocus = nullptr;
}

void StavelPanelController::installContent() {
    overlay_ = new StavelOverlayView(model_,
                                     {.onResizeHeight = [this](double height) { updatePanelHeight(height); },
                                      .dragTracker = dragController_->tracker(),
                                      .quit = QCoreApplication::quit},
                                     panel_.get());
    fill(*panel_, *overlay_);
    // Without a compositor the overlay's backdrop is opaque and covers the whole panel.
    panel_->setContentIsOpaqueWithoutCompositor(true);
    openingFrame_ = new OpeningFrameCover(*panel_, *overlay_);
    // While the cover lies over the whole panel, Qt leaves the window's own painting out, and the probe would miss it.
    openingFrame_->installEventFilter(openProbe_.get());
    openingFrame_->beforeCheckingSentPicture = [this] { model_.flushChanges(); };
    cardStrip_ = &overlay_->cardStrip();
    for (QWidget* row : overlay_->passingRows()) {
        new HeightWatcher(*row, [this] {
            if (!isVisible()) return;
            placePanel(placedIn_);
            repositionLoupe();
        });
    }
    panel_->resultsAccessibilityFocus = [this] { return cardStrip_->accessibilityBridge().focusedResultsElement(); };
}

bool StavelPanelController::isVisible() const {
    return panel_->isVisible();
}

bool StavelPanelController::isInFront() const {
    return panel_->isInFront();
}

void StavelPanelController::show() {
    if (isVisible()) return panel_->bringToFront();

    staging_.cancel();
    openProbe_->begin();
    const std::optional<QRect> visibleFrame = visibleFrameForOpening();
    if (!visibleFrame) {
        kLog.error("Stavel show skipped: no active NSScreen available");
        return openProbe_->cancel();
    }
    model_.directPaste().rememberAnnouncedFrontmostApplication();

    // The keyboard is taken before the model does its housekeeping, or what is typed straight after the shortcut would
    // go to the other application. Nothing is painted, and no key is handled, until this function has returned.
    placePanel(*visibleFrame);
    panel_->allowAutomaticTextFieldFocus = false;
    panel_->focusResults();
    const bool isPictureCurrent = this->isPictureCurrent();
    openingFrame_->arm(isPictureCurrent);
    panel_->show();
    installMonitors();

    model_.prepareForStavelShow();
    model_.setSearchFocused(false);
    // With a current picture the views hear of the opening's own changes, such as the cards' "now", right after the
    // first frame, which the picture shows as they will be; then the picture is checked against them.
    const bool hasOtherCards = model_.stripEntries() != stagedEntries_.lock();
    if (!isPictureCurrent || hasOtherCards) {
        model_.flushChanges();
    } else {
        model_.holdBackChanges(kHeldBackChangesSeconds);
    }
    keyMap_->panelDidShow();
    cardStrip_->scrollPrimaryIntoViewIfNeeded();
    WindowOverPanel::presentAll(*panel_);  // a sheet open when the panel hid comes back with what was typed in it
    // Other cards than the picture's, say of a clip that came in this very turn, are painted while the window manager
    // maps the panel.
    if (hasOtherCards) openingFrame_->stepAsideUnlessCurrent();
    kLog.info("Stavel show frame=", panel_->width(), "x", panel_->height(),
              " directPaste=", model_.hasAccessibilityAccess() ? "available" : "unavailable");
    openProbe_->showReturned();
}

void StavelPanelController::hide() {
    openProbe_->cancel();
    model_.setLoupeOpen(false);
    loupe_->detachAndHide();
    if (!isVisible()) return;

    monitor_.reset();
    while (panel_->owns(QApplication::activePopupWidget())) QApplication::activePopupWidget()->close();
    panel_->allowAutomaticTextFieldFocus = true;
    panel_->focusResults();
    model_.setSearchFocused(false);
    model_.setShowAllFilters(false);
    WindowOverPanel::hideAll(*panel_);  // before the panel, so that the keyboard goes back through it
    PinboardPopoverKeyboard::pendingText().clear();
    panel_->hide();
    openingFrame_->disarm();
    dragController_->reset();  // last, or a panel that has faded out would flash up
    stageNextOpeningSoon();
}

void StavelPanelController::toggle() {
    // Another window may have been mapped over the panel, or taken the keyboard from it: then it comes back up.
    if (isInFront()) {
        hide();
    } else {
        show();
    }
}

void StavelPanelController::stageNextOpeningSoon() {
    isPictureStaged_ = false;
    // Off the road of the next opening, out of the way of whatever set it off, and once for any number of changes.
    if (!isVisible() && !isStaging_) staging_.start(0, [this] { stageNextOpening(); });
}

void StavelPanelController::stageNextOpening() {
    if (isVisible() || hasModalSheetPresented(model_)) return;
    staging_.cancel();  // what was asked for soon is done now
    isStaging_ = true;
    model_.stageNextStavelShow();
    model_.flushChanges();
    cardStrip_->commitPendingSnapshot();
    openingFrame_->layOutHiddenWindow();  // the strip scrolls by its width
    cardStrip_->scrollPrimaryIntoViewIfNeeded();
    openingFrame_->refreshPicture();
    model_.flushChanges();  // what the painting set off is in the picture already
    stagedEntries_ = model_.stripEntries();
    isStaging_ = false;
    isPictureStaged_ = true;
    // The picture holds the cards' times, and must be taken again once one of them reads otherwise.
    stagedTimesChangeAt_ = cardStrip_->nextTimeTextChange();
    if (stagedTimesChangeAt_) {
        staging_.start(std::max(0.0, *stagedTimesChangeAt_ - Date::now()) + kTimeTextChangeMargin,
                       [this] { stageNextOpening(); });
    }
}

bool StavelPanelController::isPictureCurrent() const {
    // Every change that the picture could miss asks for it to be taken again, once the model has told of it; the
    // panel's size and scale are the cover's to compare.
    return isPictureStaged_ && !model_.hasPendingChanges() &&
           (!stagedTimesChangeAt_ || Date::now() < *stagedTimesChangeAt_);
}

void StavelPanelController::prewarmLayout() {
    if (isVisible()) return;
    if (const std::optional<QRect> visibleFrame = visibleFrameForOpening()) placePanel(*visibleFrame);
    panel_->winId();
    // Painting once lays out the hidden content, and loads the fonts and symbols of the first cards.
    panel_->grab();
    stageNextOpeningSoon();
}

void StavelPanelController::reclampToScreenParameters(std::optional<QRect> visibleFrameOverride) {
    if (!visibleFrameOverride && isVisible()) visibleFrameOverride = currentVisibleFrame();
    if (visibleFrameOverride) placePanel(*visibleFrameOverride);
    repositionLoupe();
}

void StavelPanelController::updatePanelHeight(double height) {
    model_.updatePanelHeight(height);
    reclampToScreenParameters();
}

void StavelPanelController::updateLoupeVisibility() {
    const bool wanted = model_.isLoupeOpen() && model_.primarySelectedItem() && !hasModalSheetPresented(model_);
    if (!wanted) {
        loupe_->detachAndHide();
        if (model_.isLoupeOpen()) model_.setLoupeOpen(false);
        return;
    }
    model_.flushChanges();  // the loupe's first frame shows the clip that is selected now
    loupe_->attachAndShow(*panel_, loupePlacement());
}

void StavelPanelController::repositionLoupe() {
    if (!model_.isLoupeOpen()) return;
    loupe_->reposition(*panel_, loupePlacement());
}

LoupePanelController::Placement StavelPanelController::loupePlacement() const {
    const auto provider = model_.selectedCardAnchorScreenMidXProvider;
    return {.visibleFrame =
                visibleFrameOverride_ ? visibleFrameOverride_() : currentVisibleFrame().value_or(kFrameWithoutScreen),
            .panelHeightAboveCards = overlay_->heightAboveStrip(),
            .anchorMidX = provider ? provider() : std::nullopt,
            .isRTL = panel_->isRightToLeft()};
}

QRect StavelPanelController::clampedFrame(QRect visibleFrame, double panelHeight) {
    const int sideInset = visibleFrame.width() > kLargestFrameWithoutInsets.width() ? kScreenInset : 0;
    const int bottomInset = visibleFrame.height() > kLargestFrameWithoutInsets.height() ? kScreenInset : 0;
    QRect frame = visibleFrame.marginsRemoved({sideInset, 0, sideInset, bottomInset});
    const int height = std::min(qRound(TovrelSettings::clampedPanelHeight(panelHeight)), frame.height());
    frame.setTop(frame.top() + frame.height() - height);
    return frame;
}

void StavelPanelController::installMonitors() {
    monitor_ = std::make_unique<StavelEventMonitor>(
        *panel_,
        StavelEventMonitor::Handlers{.onKeyDown = std::bind_front(&StavelKeyMap::handleKeyDown, keyMap_.get()),
                                     .onLeftMouse = [this](const QMouseEvent& event) { return handleLeftMouse(event); },
                                     .onClickInOtherApplication = [this] { handleClickInOtherApplication(); }});
}

bool StavelPanelController::handleLeftMouse(const QMouseEvent& event) {
    if (event.type() == QEvent::MouseButtonPress) panel_->allowAutomaticTextFieldFocus = true;
    return dragController_->handle(event);
}

void StavelPanelController::handleClickInOtherApplication() {
    // The user may be fetching something for the open sheet.
    if (!hasModalSheetPresented(model_)) hide();
}

double StavelPanelController::panelHeight() const {
    const double stored = TovrelSettings::clampedPanelHeight(model_.settings().panelHeight);
    const int passingRows = overlay_->heightOfPassingRows();
    if (passingRows == 0) return stored;
    // The notice and the filter ribbon come in above the cards. A panel with no room to spare below them grows by them
    // instead, as far as the cards that it shows without them need; the stored height stays as it is.
    const int steadyRows = overlay_->heightAboveStrip() - passingRows;
    const bool showsCompactCards = StripGeometry::showsCompactCards(model_.isCompactMode(), stored - steadyRows);
    const double heightFittingCards = steadyRows + StripGeometry::smallestFittingHeight(showsCompactCards);
    return std::max(stored, std::min(stored, heightFittingCards) + passingRows);
}

void StavelPanelController::placePanel(QRect visibleFrame) {
    panel_->setCornerRadius(model_.isCompactMode() ? kCompactCornerRadius : kRegularCornerRadius);
    placedIn_ = visibleFrame;
    const QRect frame = clampedFrame(visibleFrame, panelHeight());
    if (panel_->geometry() != frame) panel_->setGeometry(frame);
}

std::optional<QRect> StavelPanelController::visibleFrameForOpening() const {
    return visibleFrameOverride_ ? visibleFrameOverride_() : visibleFrameOf(screens::active());
}

/// Of the screen that the panel is on, or, when that is gone, of the one under the pointer.
std::optional<QRect> StavelPanelController::currentVisibleFrame() const {
    const std::optional<Screen> screen = screens::containing(panel_->geometry().center());
    return visibleFrameOf(screen ? screen : screens::active());
}

}  // namespace quellio
