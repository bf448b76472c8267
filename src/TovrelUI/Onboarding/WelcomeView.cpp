/*
 * Builds an onboarding page with a header, a warning banner, shortcut cards and a checklist, and
 * keeps it in step with the app model. The make methods build the widgets once and leave much of
 * what depends on state empty; reload() fills that in, and runs again when the model notifies its
 * observer. Clicks go the other way: they change settings or ask something of the model, and the
 * page follows through that observer. Accessibility access and the login item state are also
 * refreshed whenever the page is shown or the application becomes active. The short methods at the
 * end read back what the page shows.
 */
#include "TovrelUI/Onboarding/WelcomeView.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPainter>

#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Icons/AppIconFactory.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/AnimatedValue.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/ShortcutPresetCard.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/Surface.h"
#include "TovrelUI/Kit/Controls/Switch.h"
#include "TovrelUI/Kit/Controls/SymbolView.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TovrelMotion.h"
#include "TovrelUI/Localization/ReachingQuellio.h"
#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio {
namespace {

using Phase = DirectPasteAccessPhase;
using LoginKind = LoginItemRegistrationState::Kind;

constexpr int kPagePadding = 22;
constexpr int kPageSpacing = 18;
constexpr qreal kAppIconSide = 58;
constexpr qreal kAppIconRadius = 14;
// More pixels than the 58 points the icon takes up: at a scale of 2 it covers 116 pixels, so the
// image is still scaled down, not up.
constexpr int kAppIconPixels = 128;
constexpr qreal kIconTileSide = 24;
constexpr Font kRowTitleFont = Font::system(12.5, FontWeight::semibold);
constexpr Font kRowDetailFont = Font::system(11.5);
constexpr Font kSectionFont = Font::system(12, FontWeight::semibold);

/// The application's icon with rounded corners.
class AppIconView final : public QWidget {
public:
    AppIconView() : icon_(AppIconFactory::makeAppIcon(kAppIconPixels)) {
        setFixedSize(int(kAppIconSide), int(kAppIconSide));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 128 pixel image is drawn into a 58 point square, so it is resampled on nearly every
        // screen; without this hint its edges would look rough.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawRoundedImage(painter, rect(), kAppIconRadius, icon_);
    }

private:
    QImage icon_;
};

}  // namespace

/// A symbol on a tile of its own colour, at the start of a checklist row.
class IconTile final : public QWidget {
public:
    // The scale rests at 1, and its callback asks for a repaint, which is how the steps of a
    // bounce reach the screen.
    IconTile() : scale_(1, [this] { update(); }) { setFixedSize(int(kIconTileSide), int(kIconTileSide)); }

    /// Once, unless the person has asked for reduced motion.
    void bounce() {
        if (SystemAppearance::current().reduceMotion) return;
        // The symbol starts at its largest and shrinks back to 1, so a bounce ends at the resting
        // size and nothing has to be reset afterwards.
        scale_.set(kBounceScale);
        scale_.animateTo(1, kBounceSeconds);
    }
    bool isBouncing() const { return scale_.isAnimating(); }

    void setSymbol(std::string name, ColorRole color) {
        name_ = std::move(name);
        color_ = std::move(color);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The role is turned into a colour at each paint, not when it is set, so a repaint picks
        // up what the role stands for at that moment.
        const QColor color = resolved(color_);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fillRounded(painter, rect(), 6, withAlpha(color, 0.13));
        // Set after the tile is filled, so the tile keeps still and the symbol alone grows. At 1.3
        // a 12.5 point symbol is drawn at 16.25, which still fits the 24 point tile.
        painter.setTransform(TovrelMotion::centeredScaleTransform(scale_.value(), rect()));
        Symbol{name_, 12.5, FontWeight::semibold}.paint(painter, rect(), color);
    }

private:
    static constexpr qreal kBounceScale = 1.3;
    static constexpr qreal kBounceSeconds = 0.45;
    AnimatedValue<qreal> scale_;
    // Drawn until setSymbol() is first called; in this view the first reload() does that for each
    // row.
    std::string name_ = "circle";
    ColorRole color_ = SystemColors::accent;
};

namespace {

Label* sectionTitle(const QString& text) {
    auto* title = new Label(text, {.font = kSectionFont, .color = SystemColors::secondaryLabel});
    title->markAsHeading();
    return title;
}

}  // namespace

// What makeRow() hands back: the widget goes into the checklist's layout, and the parts are kept
// so that the reload methods can change the icon and the texts later.
struct WelcomeView::ChecklistRow {
    QWidget* widget;
    RowParts parts;
};

// The order matters: reload() uses the subtitle, banner, cards, rows and button without checking
// them, so all of them are built before the model is observed and reload() is first called.
WelcomeView::WelcomeView(AppModel& model, std::function<void()> onOpenStavel, std::function<void()> onOpenSettings,
                         bool offersUpdateChecks, DirectPastePermissionCopy permissionCopy, QWidget* parent)
    : QWidget(parent),
      offersUpdateChecks_(offersUpdateChecks),
      model_(model),
      onOpenStavel_(std::move(onOpenStavel)),
      onOpenSettings_(std::move(onOpenSettings)),
      permissionCopy_(permissionCopy),
      switches_(model) {
    setFixedWidth(kWidth);
    QWidget* header = makeHeader();
    banner_ = makeBanner();
    QWidget* presets = makePresets();
    QWidget* checklist = makeChecklist();
    // The title is left empty here, since it names the current shortcut; reload() sets it and
    // follows later changes of that shortcut.
    openNow_ = new PushButton(
        {},
        {.look = ButtonLook::prominent,
         .key = ButtonKey::returnKey,
         .font = Font::system(12.5, FontWeight::semibold),
         .height = 28,
         .horizontalPadding = 14,
         .cornerRadius = 8},
        [this] {
            // Onboarding is marked as completed before the callback runs, so whatever it opens
            // already finds the flag set.
            model_.updateSettings([](TovrelSettings& settings) { settings.hasCompletedOnboarding = true; });
            // Calls a copy, which stays alive for the whole call even if the callback leads to
            // this view being destroyed. An unset callback is skipped.
            if (const auto open = onOpenStavel_) open();
        });
    // The button rests at the bottom of a window that is taller than the page, as a dialog's buttons do.
    QBoxLayout* footer = column(kPageSpacing, {Surface::divider(), row(0, {Spacer(), openNow_})});
    // The stretched column takes up any spare height, and the spacer in it pushes the divider and
    // the button to the bottom.
    setLayout(padded(kPagePadding, column(kPageSpacing, {header, banner_, presets, checklist,
                                                         stretched(column(0, {Spacer(), footer}))})));

    modelObserver_ = model_.observe([this] { reload(); });
    // With this view as the context object, Qt drops the connection when the view is destroyed, so
    // the lambda is not called on a view that is gone.
    activationObserver_ =
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) refreshFromSystem();
        });
    // Fills in the texts, symbols and visibility that the make methods left open, without waiting
    // for a first change of the model.
    reload();
}

WelcomeView::~WelcomeView() = default;

QWidget* WelcomeView::makeHeader() {
    auto* title = new Label(TovrelL10n::welcomeTitle(), {.font = Font::system(21, FontWeight::bold)});
    title->markAsHeading();
    subtitle_ = Label::paragraph({}, Font::system(12.5), SystemColors::secondaryLabel);
    return grouped(row(14, {new AppIconView, stretched(column(3, {title, subtitle_}))}));
}

// Built whether or not there is a warning; reload() shows or hides it and sets the detail. The
// retry callback is looked up at the click, so it may be set on the model after this view is made.
QWidget* WelcomeView::makeBanner() {
    const ColorRole red = SystemColors::red;
    retry_ =
        new PushButton(TovrelL10n::retry(), {.size = ControlSize::small}, [this] { callIfSet(model_.onRetryHotkeys); });
    bannerDetail_ = Label::paragraph({}, kRowDetailFont);
    auto* heading = new Label(toQt(platformText("Shortcut Could Not Be Registered")),
                              {.font = Font::system(12.5, FontWeight::semibold), .color = red});
    return new Surface({.fill = washOf(red, 0.18, 0.10), .cornerRadius = 11, .border = washOf(red, 0.45, 0.45)},
                       padded(12, column(6, {row(8, {new SymbolView({"exclamationmark.triangle.fill", 12.5}, red),
                                                     heading, Spacer(), retry_}),
                                             bannerDetail_})));
}

QWidget* WelcomeView::makePresets() {
    QBoxLayout* cards = row(10);
    for (const GlobalShortcutPreset preset : kAllGlobalShortcutPresets) {
        auto* card = new ShortcutPresetCard(preset, ShortcutPresetCard::welcomeLook());
        // The preset is captured by value, as the loop variable is gone by the time of a click.
        // The click only changes the settings; the card is marked as selected in reload(), so the
        // selection shows what the settings hold.
        card->onClick = [this, preset] {
            model_.updateSettings([preset](TovrelSettings& settings) { settings.shortcuts.apply(preset); });
        };
        cards->addWidget(card, 1, Qt::AlignTop);
        presetCards_.push_back(card);
    }
    return grouped(column(8, {sectionTitle(TovrelL10n::welcomeChooseShortcut()), cards}));
}

// The detail starts empty and is set through the returned parts. Icon and controls are aligned to
// the top, so they stay level with the title when the detail wraps onto more lines.
WelcomeView::ChecklistRow WelcomeView::makeRow(const QString& title, QWidget* controls) {
    auto* icon = new IconTile;
    auto* titleLabel = new Label(title, {.font = kRowTitleFont});
    auto* detail = Label::paragraph({}, kRowDetailFont, SystemColors::secondaryLabel);
    QBoxLayout* texts = column(0, {titleLabel, detail});
    texts->setSpacing(1);
    QWidget* widget =
        grouped(row(10, {{icon, Qt::AlignTop}, stretched(texts), {controls, Qt::AlignTop | Qt::AlignRight}}));
    return {widget, {icon, titleLabel, detail}};
}

QWidget* WelcomeView::makeChecklist() {
    // One button serves every phase of the setup: its action is looked up at the click. It is
    // copied first, because running it may change the model and so lead reloadDirectPaste() to
    // replace directPasteAction_ during the call.
    directPasteButton_ = new PushButton({}, {.size = ControlSize::small}, [this] {
        if (const auto action = directPasteAction_) action();
    });
    ChecklistRow directPaste = makeRow({}, directPasteButton_);
    directPaste_ = directPaste.parts;

    // Shown by reloadOpenAtLogin() only while the login item waits for approval, beside the
    // switch, which stays.
    loginItemsButton_ = new PushButton(TovrelL10n::welcomeOpenLoginItemsButton(), {.size = ControlSize::small},
                                       [this] { model_.openLoginItemsSystemSettings(); });
    // The pointer to the settings member is also the key by which openAtLoginSwitch() finds this
    // switch again.
    Switch* login =
        switches_.bind(TovrelL10n::welcomeOpenAtLoginTitle(), &TovrelSettings::openAtLogin, ControlSize::small);
    ChecklistRow openAtLogin =
        makeRow(TovrelL10n::welcomeOpenAtLoginTitle(), grouped(row(8, {loginItemsButton_, login})));
    openAtLogin_ = openAtLogin.parts;

    Switch* updates = switches_.bind(TovrelL10n::welcomeAutomaticUpdateChecksTitle(),
                                     &TovrelSettings::automaticUpdateChecks, ControlSize::small);
    ChecklistRow updateChecks = makeRow(TovrelL10n::welcomeAutomaticUpdateChecksTitle(), updates);
    updateChecks_ = updateChecks.parts;
    updateChecks_.detail->setText(TovrelL10n::automaticUpdateChecksDetail());
    // Without an update feed nothing would ever check, so the switch would promise what never happens.
    updateChecksRow_ = updateChecks.widget;
    updateChecksRow_->setVisible(offersUpdateChecks_);

    return new Surface({.fill = washOf(SystemColors::secondaryLabel, 0.10, 0.06), .cornerRadius = 11},
                       padded(13, column(11, {sectionTitle(TovrelL10n::welcomeQuickSetup()), directPaste.widget,
                                              openAtLogin.widget, updateChecks.widget})));
}

// Asks the model to look again at states that can change outside the application. It touches no
// widget itself; the rows change when the model's observer runs reload().
void WelcomeView::refreshFromSystem() {
    model_.refreshAccessibilityAccess();
    model_.refreshLoginItemState();
}

void WelcomeView::showEvent(QShowEvent* event) {
    // A tray may have come or gone while the window was away.
    reloadSubtitle();
    refreshFromSystem();
    QWidget::showEvent(event);
}

void WelcomeView::reloadSubtitle() {
    const QString subtitle = toQt(reachingQuellio::welcomeSubtitle(
        reachingQuellio::desktopHasTray(), reachingQuellio::workingShortcut(model_.settings(), model_.hotkeyStatus())));
    // Runs at every show and every reload, so the label is left alone when the text is the same.
    if (subtitle != subtitle_->text()) subtitle_->setText(subtitle);
}

// Sets the whole page from the model's current state and keeps no track of what changed, so it can
// be called at any time after construction.
void WelcomeView::reload() {
    reloadSubtitle();
    const TovrelSettings& settings = model_.settings();
    const std::optional<std::string> warning = model_.hotkeyStatus().detailedWarningMessage();
    banner_->setVisible(warning.has_value());
    // Without a warning the old detail stays in place, unseen, since the banner around it is
    // hidden.
    if (warning) bannerDetail_->setText(toQt(platformText(*warning)));

    const std::optional<GlobalShortcutPreset> active = settings.shortcuts.activeGlobalPreset();
    // An empty optional equals no preset, so shortcuts that match none of the presets leave every
    // card unselected.
    for (ShortcutPresetCard* card : presetCards_) card->setSelected(card->preset() == active);

    switches_.show(settings);
    reloadDirectPaste();
    reloadOpenAtLogin();
    const bool checksUpdates = settings.automaticUpdateChecks;
    updateChecks_.icon->setSymbol(checksUpdates ? "checkmark.circle.fill" : "arrow.down.circle",
                                  checksUpdates ? SystemColors::green : SystemColors::accent);

    openNow_->setTitle(TovrelL10n::welcomeOpenNow(toQt(shortcutLabel(settings.shortcuts.activateStavel))));
}

void WelcomeView::reloadDirectPaste() {
    const bool hasAccess = model_.hasAccessibilityAccess();
    // Bounces when access differs from what was last shown, whether it was granted or lost. On the
    // first call nothing has been shown yet, so the page does not open with a bounce.
    if (shownAccess_ && *shownAccess_ != hasAccess) directPaste_.icon->bounce();
    shownAccess_ = hasAccess;
    directPaste_.icon->setSymbol(hasAccess ? "checkmark.seal.fill" : "hand.raised.fill",
                                 hasAccess ? SystemColors::green : SystemColors::orange);
    directPaste_.title->setText(hasAccess ? TovrelL10n::permissionGuideReadyTitle()
                                          : toQt(platformText(permissionCopy_.welcomeRequiredTitle())));
    struct Step {
        QString detail;
        QString button;
        ButtonLook look = ButtonLook::bordered;
        std::function<void()> action;
    };
    // Gathers all that depends on the phase, to be applied in one place below. Icon and title
    // above follow hasAccess instead, so a new phase needs a case here but no change there.
    Step step;
    switch (model_.directPasteSetupPhase()) {
        // No action is given, which hides the button below.
        case Phase::granted: step = {TovrelL10n::permissionGuideReadyDetail(), {}}; break;
        case Phase::needsAccess:
            step = {toQt(platformText(permissionCopy_.welcomeRequiredDetail())), TovrelL10n::grantAccess(),
                    ButtonLook::bordered, [this] { model_.requestAccessibilityAccess(); }};
            break;
        // The action is the same as for needsAccess; only the detail and the button's title
        // differ.
        case Phase::guiding:
            step = {TovrelL10n::permissionStatusWaiting(), TovrelL10n::permissionActionShowGuide(),
                    ButtonLook::bordered, [this] { model_.requestAccessibilityAccess(); }};
            break;
        case Phase::staleNeedsReset:
            step = {toQt(platformText(permissionCopy_.staleResetDetail())), TovrelL10n::permissionActionResetAndRetry(),
                    ButtonLook::bordered, [this] { model_.fixStaleAccessibilityAccess(); }};
            break;
        case Phase::needsRelaunch:
            step = {toQt(platformText(permissionCopy_.relaunchRequiredDetail())),
                    TovrelL10n::permissionActionRelaunch(), ButtonLook::prominent,
                    [this] { model_.relaunchForDirectPasteAccess(); }};
            break;
    }
    directPaste_.detail->setText(step.detail);
    // A step has a button exactly when it has an action, so a phase without one needs no flag of
    // its own.
    directPasteButton_->setVisible(step.action != nullptr);
    directPasteButton_->setTitle(step.button);
    directPasteButton_->setLook(step.look);
    // Comes last, because the action is moved out of the step and the visibility above still has
    // to test it.
    directPasteAction_ = std::move(step.action);
}

// Starts from the look of an item that is not registered, and each case changes only what differs:
// enabled replaces the symbol and its colour but keeps the usual detail, while approval and
// failure also replace the detail and colour it like the symbol.
void WelcomeView::reloadOpenAtLogin() {
    const LoginItemRegistrationState& state = model_.loginItemState();
    std::string_view symbol = "power";
    ColorRole color = SystemColors::accent;
    QString detail = TovrelL10n::welcomeOpenAtLoginDetail();
    ColorRole detailColor = SystemColors::secondaryLabel;
    switch (state.kind) {
        case LoginKind::enabled:
            symbol = "checkmark.circle.fill";
            color = SystemColors::green;
            break;
        case LoginKind::requiresApproval:
            symbol = "exclamationmark.triangle.fill";
            color = detailColor = SystemColors::orange;
            detail = TovrelL10n::welcomeOpenAtLoginApprovalNeeded();
            break;
        case LoginKind::failed:
            symbol = "exclamationmark.triangle.fill";
            color = detailColor = SystemColors::red;
            detail = "Login item update failed: " + toQt(state.message);
            break;
        // Both keep the values set above the switch.
        case LoginKind::notRegistered:
        case LoginKind::unavailable: break;
    }
    openAtLogin_.icon->setSymbol(std::string(symbol), color);
    openAtLogin_.detail->setText(detail);
    openAtLogin_.detail->setColor(detailColor);
    // Approval is given in the system's settings, so the button that opens them appears in this
    // state alone; a failure shows its message without it.
    loginItemsButton_->setVisible(state.kind == LoginKind::requiresApproval);
}

QString WelcomeView::subtitle() const {
    return subtitle_->text();
}

bool WelcomeView::showsHotkeyBanner() const {
    // Asks for isHidden() and not isVisible(), since the latter is also false while the window
    // itself is not shown. This way the answer holds before the page first appears.
    return !banner_->isHidden();
}

ShortcutPresetCard& WelcomeView::presetCard(GlobalShortcutPreset preset) const {
    // The preset must be one that makePresets() made a card for, as the search result is used
    // unchecked. The first star takes the pointer from the iterator, the second the card from the
    // pointer.
    return **std::ranges::find(presetCards_, preset, &ShortcutPresetCard::preset);
}

bool WelcomeView::isDirectPasteIconBouncing() const {
    // True for up to 0.45 seconds after a change of access, and false throughout with reduced
    // motion, where no animation starts.
    return directPaste_.icon->isBouncing();
}

QString WelcomeView::directPasteTitle() const {
    return directPaste_.title->text();
}

QString WelcomeView::directPasteDetail() const {
    return directPaste_.detail->text();
}

QString WelcomeView::openAtLoginDetail() const {
    return openAtLogin_.detail->text();
}

Switch& WelcomeView::openAtLoginSwitch() const {
    return switches_[&TovrelSettings::openAtLogin];
}

bool WelcomeView::showsUpdateChecks() const {
    // Follows offersUpdateChecks from the constructor; like the banner, it can be asked before the
    // window is shown.
    return !updateChecksRow_->isHidden();
}

Switch& WelcomeView::updateChecksSwitch() const {
    return switches_[&TovrelSettings::automaticUpdateChecks];
}

}  // namespace quellio
