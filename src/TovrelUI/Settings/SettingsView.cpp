/*
 * Draws the settings window and keeps it in step with two observed sources: the window state,
 * which names the selected tab and may carry a backup request, and the backup coordinator, which
 * says which sheet or question is due. A click on a tab button only writes to the window state;
 * the notice that follows rebuilds the content and fits the height. Height changes run through one
 * animated value whose callback resizes the window, and open sheets are centred on the height it
 * is heading for. The coordinator belongs to the window rather than to a tab, so backup work
 * carries on when tabs change.
 */
#include "TovrelUI/Settings/SettingsView.h"

#include <algorithm>

#include <QBoxLayout>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QShortcut>

#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelPlatform/Windows/Screens.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Controls/Alert.h"
#include "TovrelUI/Kit/Controls/FocusRing.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/PressButton.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Settings/SettingsBackupCoordinator.h"
#include "TovrelUI/Settings/SettingsBackupTab.h"
#include "TovrelUI/Settings/SettingsEncryptedBackupSheets.h"
#include "TovrelUI/Settings/SettingsForm.h"
#include "TovrelUI/Settings/SettingsGeneralTab.h"
#include "TovrelUI/Settings/SettingsPrivacyTab.h"
#include "TovrelUI/Settings/SettingsShortcutsTab.h"

namespace quellio {
namespace {

/// Says what the backup holds, now that it has been read and checked.
QString replaceConfirmationMessage(const PendingBackup& pending) {
    // The staged backup must already be set here, as it is dereferenced without a check.
    const StagedBackup& staged = *pending.staged;
    // The cast drops fractions of a second, which the short date format would not show anyway.
    const auto exported = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(staged.exportedAt.secondsSince1970));
    QString holds = toQt(pending.file().filename().string()) + settingsText(" holds ") +
                    TovrelL10n::itemCount(static_cast<std::int64_t>(staged.itemCount)) + settingsText(" and ") +
                    TovrelL10n::pinboardCount(static_cast<std::int64_t>(staged.pinboards.size()));
    // Images are named only when there are some: a count of 0 adds nothing, 1 takes the singular
    // text and 3 gives " with 3 images".
    if (staged.imageCount == 1) holds += settingsText(" with 1 image");
    if (staged.imageCount > 1) holds += settingsText(" with %1 images").arg(staged.imageCount);
    return holds + settingsText(", exported ") + QLocale().toString(exported, QLocale::ShortFormat) +
           settingsText(
               ". Importing replaces your current local history and pinboards with them. You can press ⌘Z "
               "to undo.");
}

constexpr QSize kTabButtonSize{80, 48};
constexpr QMargins kTabBarPadding{16, 10, 16, 10};
constexpr int kTabSpacing = 6;
constexpr qreal kTabCornerRadius = 9;
constexpr qreal kTabSymbolSize = 16;
constexpr qreal kTabSymbolHeight = 18;
constexpr qreal kTabLabelSpacing = 4;
constexpr qreal kContrastBorderWidth = 1.5;
constexpr qreal kResizeDuration = 0.25;
/// What the window manager's title bar and frame take of the work area, at most.
constexpr int kWindowDecorationAllowance = 48;
/// Minimisable and closable; the window fits itself to each tab, so the window manager is not offered maximising.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

std::string_view symbolName(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::general: return "gearshape";
        case SettingsTab::shortcuts: return "keyboard";
        case SettingsTab::privacy: return "hand.raised";
        case SettingsTab::backup: return "externaldrive";
    }
    // The switch has no default, so a compiler can warn about a tab added without a symbol; this
    // return serves a value outside the enumerators.
    return "gearshape";
}

}  // namespace

/// One tab of the tab bar: a symbol over a title, on a rounded fill when it is selected or under the pointer.
class SettingsTabButton : public PressButton {
public:
    explicit SettingsTabButton(SettingsTab tab) : tab_(tab) {
        setFixedSize(kTabButtonSize);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(localizedTitle(tab));
    }

    SettingsTab tab() const { return tab_; }
    // Called for every button on each tab change, so an unchanged state returns early. A button
    // that has never been selected is therefore never made checkable.
    void setSelected(bool isSelected) {
        if (isSelected_ == isSelected) return;
        isSelected_ = isSelected;
        // Must come before setChecked, which Qt ignores on a button that is not checkable.
        setCheckable(true);
        setChecked(isSelected);  // the selected trait, for assistive technology
        update();
    }

protected:
    void paintLabel(QPainter& painter) override {
        const SystemAppearance& appearance = SystemAppearance::current();
        const bool isDark = appearance.isDark;
        // Half a pixel comes off each side, so the 80 by 48 button gets a plate of 79 by 47.
        const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = Qt::transparent;
        if (isSelected_) {
            fill = faded(SystemColors::accent(appearance), isDark ? 0.18 : 0.11);
        } else if (isHovered()) {
            fill = ink(isDark, 0.07, 0.05);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(plate, kTabCornerRadius, kTabCornerRadius);
        if (isSelected_ && appearance.increaseContrast) {
            // A pen straddles its path. Moving the path in by half the width, 0.75, keeps the 1.5
            // border inside the plate, and taking the same off the radius, 9 to 8.25, keeps the
            // corners concentric with the fill.
            const qreal inset = kContrastBorderWidth / 2;
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(faded(SystemColors::accent(appearance), isDark ? 0.9 : 0.85), kContrastBorderWidth));
            painter.drawRoundedRect(plate.adjusted(inset, inset, -inset, -inset), kTabCornerRadius - inset,
                                    kTabCornerRadius - inset);
        }

        const Font titleFont = Font::system(11, isSelected_ ? FontWeight::semibold : FontWeight::medium);
        const qreal contentHeight = kTabSymbolHeight + kTabLabelSpacing + titleFont.lineHeight();
        // Centres symbol, gap and title as one block. With a title line height of 14 the block is
        // 18 + 4 + 14 = 36 high, which leaves 6 above and below it in the 48 high button.
        const qreal top = (height() - contentHeight) / 2;
        const Symbol symbol{std::string(symbolName(tab_)), kTabSymbolSize,
                            isSelected_ ? FontWeight::semibold : FontWeight::regular};
        symbol.paint(painter, QRectF(0, top, width(), kTabSymbolHeight),
                     isSelected_ ? SystemColors::accent(appearance) : SystemColors::secondaryLabel(appearance));
        drawText(painter, QRectF(0, top + kTabSymbolHeight + kTabLabelSpacing, width(), titleFont.lineHeight()),
                 localizedTitle(tab_),
                 {.font = titleFont,
                  .color = isSelected_ ? SystemColors::label(appearance) : SystemColors::secondaryLabel(appearance),
                  .alignment = TextAlignment::center});
        // Painted last so that the fill and the contrast border cannot cover it.
        paintFocusRing(painter, *this, rect(), kTabCornerRadius);
    }
    void hoverDidChange() override { update(); }

private:
    SettingsTab tab_;
    bool isSelected_ = false;
};

namespace {

/// The band behind the tab buttons.
class TabBar : public QWidget {
public:
    // Without the opaque attribute Qt paints the window's background under this widget first, and
    // the band's faint ink goes on top of it.
    TabBar() { setAttribute(Qt::WA_OpaquePaintEvent, false); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), ink(SystemAppearance::current().isDark, 0.025, 0.02));
    }
};

}  // namespace

// Member order matters: the options are moved into options_ before the coordinator is built, so
// the coordinator takes its file panels from options_ and not from the emptied parameter. The
// height starts at 0, which fitWindow reads as not yet fitted.
SettingsView::SettingsView(AppModel& model, SettingsWindowState& windowState, SettingsViewOptions options,
                           QWidget* parent)
    : QWidget(parent, parent ? Qt::WindowFlags() : kWindowFlags),
      model_(model),
      windowState_(windowState),
      options_(std::move(options)),
      windowHeight_(0, [this] { setFixedSize(kWidth, qRound(windowHeight_.value())); }),
      backup_(std::make_unique<SettingsBackupCoordinator>(options_.filePanels)) {
    backup_->setPanelParent(this);
    backupObserver_ = backup_->observe([this] { followBackup(); });
    setWindowTitle("Quellio Settings");
    setWindowRole("settings");
    // The appearance can change while the window is open.
    appearanceObserver_ = SystemAppearance::observe([this] { update(); });

    auto* bar = new TabBar;
    // The spacer before the buttons and the stretch after them share the free width, which keeps
    // the buttons in the middle.
    QBoxLayout* buttons = padded(kTabBarPadding, row(kTabSpacing, {Spacer()}));
    for (const SettingsTab tab : kAllSettingsTabs) {
        auto* button = new SettingsTabButton(tab);
        button->onClick = [this, tab] { windowState_.setSelectedTab(tab); };
        tabButtons_.push_back(button);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    bar->setLayout(buttons);

    content_ = column(0);
    setLayout(column(0, {bar, Surface::divider(), stretched(content_)}));

    windowStateObserver_ = windowState_.observe([this] { followWindowState(); });
    screensObserver_ = screens::observe([this] { fitWindow(); });
    // Access and login item state can be changed outside the program while the window stays open,
    // so both are read again whenever the application becomes active.
    activationObserver_ =
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) refreshSystemStates();
        });
    // Undo reaches the history from here too, as the import confirmations promise; a text field keeps its own.
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    undo->setContext(Qt::WindowShortcut);
    QObject::connect(undo, &QShortcut::activated, this, [this] {
        // Undo is ignored while the coordinator is busy, so history does not change under a
        // running backup or import.
        if (!backup_->isBusyWithBackup()) model_.undoLastStoreAction();
    });
    // Comes last because it needs the tab buttons, the content layout and the coordinator to
    // exist.
    showSelectedTab();
}

SettingsView::~SettingsView() {
    // The sheets and the tabs read the coordinator, so they go first.
    backupObserver_.reset();
    // Left to Qt, child widgets are deleted by the QWidget base destructor, after this class's
    // members, the coordinator among them, are gone. Deleting a null pointer does nothing, so
    // sheets that are not open need no check. The observer was reset first so that closing a sheet
    // cannot call followBackup on a half-destroyed window.
    delete exportSheet_;
    delete importSheet_;
    delete currentTab_;
}

EncryptedExportSheet* SettingsView::exportSheet() const {
    return exportSheet_;
}

EncryptedImportSheet* SettingsView::importSheet() const {
    return importSheet_;
}

// The preferred height is both the General tab's height and the cap for the others. At 808 the
// Shortcuts tab gets 640; at 600 it gets 600, while Backup keeps its 350.
qreal SettingsView::contentHeight(SettingsTab tab, qreal preferredHeight) {
    qreal height = preferredHeight;
    switch (tab) {
        case SettingsTab::general: break;
        case SettingsTab::shortcuts: height = 640; break;
        case SettingsTab::privacy: height = 690; break;
        case SettingsTab::backup: height = 350; break;
    }
    return std::min(height, preferredHeight);
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshSystemStates();
    fitWindow();
    // A backup that was handed over while the window was closed.
    backup_->consumePendingExternalBackupIfNeeded(windowState_);
}

void SettingsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
}

void SettingsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), SystemColors::windowBackground());
}

// Runs on every change of the window state, so the tab is compared first: rebuilding it for an
// unrelated change would throw away what the user was doing there. A backup request that arrives
// while the window is hidden stays pending until showEvent.
void SettingsView::followWindowState() {
    if (shownTab_ != windowState_.selectedTab()) showSelectedTab();
    if (isVisible() && windowState_.pendingExternalBackupRequest()) {
        backup_->consumePendingExternalBackupIfNeeded(windowState_);
    }
}

// Compares what the coordinator wants with what is open. The guarded pointers turn null when their
// windows are destroyed, so repeated notices do not open a second sheet or question, and a later
// request can open a new one.
void SettingsView::followBackup() {
    if (backup_->showEncryptedExportSheet() && !exportSheet_) {
        exportSheet_ = new EncryptedExportSheet(
            *backup_, [this] { backup_->chooseEncryptedExportDestination(model_.store()); }, this);
        // Placed before it is presented, so the sheet does not first appear elsewhere and then
        // jump.
        placeSheets();
        presentWindow(*exportSheet_);
    } else if (!backup_->showEncryptedExportSheet() && exportSheet_) {
        exportSheet_->accept();
    }
    if (backup_->pendingEncryptedImport() && !importSheet_) {
        importSheet_ = new EncryptedImportSheet(
            *backup_, [this] { backup_->performEncryptedImport(model_); }, this);
        placeSheets();
        presentWindow(*importSheet_);
    }
    if (const auto& pending = backup_->pendingPlaintextImport(); pending && !replaceConfirmation_) {
        const Alert alert{.severity = AlertSeverity::warning,
                          .title = settingsText("Replace Local History with Backup?"),
                          .message = replaceConfirmationMessage(*pending),
                          .buttons = {{settingsText("Import & Replace"), AlertButton::Role::destructive},
                                      {settingsText("Cancel"), AlertButton::Role::cancel}}};
        replaceConfirmation_ = alert.present(this, [this](std::optional<int> answer) {
            // The answer is an index into the buttons above: 0 is Import & Replace. Cancel, or no
            // answer at all, drops the pending import if there still is one; left in place, it
            // would raise the question again at the next notice.
            if (answer == 0) {
                backup_->confirmPendingPlaintextImport(model_);
            } else if (backup_->pendingPlaintextImport()) {
                backup_->clearPendingPlaintextImport();
            }
        });
    }
}

void SettingsView::showSelectedTab() {
    const SettingsTab tab = windowState_.selectedTab();
    shownTab_ = tab;
    for (SettingsTabButton* button : tabButtons_) button->setSelected(button->tab() == tab);

    // A tab starts afresh each time it is shown, and what it was doing ends as it goes.
    delete currentTab_;
    // Unlike the sheets' guarded pointers this one is plain, so it has to be cleared by hand after
    // the delete.
    currentTab_ = nullptr;
    switch (tab) {
        case SettingsTab::general:
            // The erase request goes back to this window, which owns the question, so the question
            // does not depend on the tab that raised it.
            currentTab_ = new SettingsGeneralTab(model_, {.versionInfo = options_.versionInfo,
                                                          .onCheckForUpdates = options_.onCheckForUpdates,
                                                          .onRequestErase = [this] { requestErase(); },
                                                          .diagnosticsStore = options_.diagnosticsStore,
                                                          .chooseDiagnosticsFile = options_.filePanels.save});
            break;
        case SettingsTab::shortcuts: currentTab_ = new SettingsShortcutsTab(model_); break;
        case SettingsTab::privacy: currentTab_ = new SettingsPrivacyTab(model_); break;
        case SettingsTab::backup: currentTab_ = new SettingsBackupTab(model_, *backup_); break;
    }
    content_->addWidget(currentTab_);
    // A layout shows a widget added to a visible window only later, from the event loop, and keys typed meanwhile
    // would skip the new tab: Tab after choosing a tab with the keyboard has to land in it.
    currentTab_->show();
    fitWindow();
}

void SettingsView::fitWindow() {
    if (!shownTab_) return;
    int height = static_cast<int>(contentHeight(*shownTab_, options_.preferredHeight));
    // The screen under the window's centre decides; if the centre lies on none, the active screen
    // does. With neither, the height goes unlimited by a screen.
    std::optional<Screen> screen = screens::containing(geometry().center());
    if (!screen) screen = screens::active();
    if (screen) {
        // On a work area 768 high, 768 - 48 = 720 is left, so the General tab shrinks from 808 to
        // 720 while Shortcuts keeps its 640.
        height = std::min(height, screen->visibleFrame.height() - kWindowDecorationAllowance);
    }
    // A top-level window keeps its top edge when it is resized, so the window grows and shrinks at the bottom.
    if (isVisible() && windowHeight_.value() > 0) {
        windowHeight_.animateUnlessMotionIsReduced(height, kResizeDuration);
    } else {
        windowHeight_.set(height);
    }
    placeSheets();
}

void SettingsView::placeSheets() {
    // A sheet handed over with a tab that changes the window's height would otherwise stand where the window was.
    const QRect fitted(geometry().topLeft(), QSize(kWidth, qRound(windowHeight_.target())));
    for (QWidget* sheet : std::initializer_list<QWidget*>{exportSheet_, importSheet_}) {
        if (!sheet) continue;
        // Only a sheet not yet shown is sized to its content; an open one keeps its size when the
        // window moves or refits.
        if (!sheet->isVisible()) sheet->adjustSize();
        QRect frame(QPoint(), sheet->size());
        frame.moveCenter(fitted.center());
        // Moving a window places its frame, which the window manager draws around it.
        sheet->move(frame.topLeft() - (sheet->geometry().topLeft() - sheet->frameGeometry().topLeft()));
    }
}

void SettingsView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placeSheets();
}

void SettingsView::refreshSystemStates() {
    model_.refreshAccessibilityAccess();
    model_.refreshLoginItemState();
}

void SettingsView::requestErase() {
    // A repeated request brings the open question forward instead of stacking a second one.
    if (eraseConfirmation_) return eraseConfirmation_->activateWindow();
    const Alert alert{
        .severity = AlertSeverity::warning,
        .title = "Erase Clipboard History?",
        .message =
            "Unpinned items and their stored image files will be permanently removed. All Pinboards and "
            "pinned items stay intact.",
        .buttons = {{"Erase History", AlertButton::Role::destructive}, {"Cancel", AlertButton::Role::cancel}}};
    eraseConfirmation_ = alert.present(this, [this](std::optional<int> answer) {
        // Only index 0, Erase History, erases; Cancel and a dismissal without an answer leave the
        // history alone.
        if (answer == 0) model_.eraseUnpinnedHistory();
    });
}

}  // namespace quellio
