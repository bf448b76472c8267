/*
 * Builds the form once, section by section, and from then on only updates the widgets it holds
 * pointers to. The constructor runs the build steps, fills the widgets through refresh, and then
 * subscribes refresh to the model, so a change made here or elsewhere reaches the controls by the
 * same route. Control handlers write settings or act through the model, or call a callback from
 * the options. The diagnostics status line stands apart: the export alone writes it, and refresh
 * leaves it as it is.
 */
#include "TovrelUI/Settings/SettingsGeneralTab.h"

#include <QBoxLayout>
#include <QDir>
#include <QPointer>

#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Settings/PasteDestination.h"
#include "TovrelCore/Settings/RetentionPeriod.h"
#include "TovrelCore/Store/FailureReason.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Backup/BackupFileService.h"
#include "TovrelServices/Diagnostics/DiagnosticsExporter.h"
#include "TovrelServices/Files/FileAccessError.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Controls/PopUpButton.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/Switch.h"
#include "TovrelUI/Kit/Controls/SymbolView.h"
#include "TovrelUI/Localization/ReachingQuellio.h"
#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio {
namespace {

constexpr Logger kDiagnosticsLog("diagnostics");

namespace fs = std::filesystem;

constexpr qreal kNoteSymbolSize = 11;
constexpr qreal kSealSize = 18;

// Several callers pass empty text and keep the returned pointer, because the words depend on state
// and are filled in later.
Label* caption(const QString& text, ColorRole color = SystemColors::secondaryLabel) {
    return Label::paragraph(text, TextStyle::kCaption, std::move(color));
}

/// A title over a caption, the leading half of a row.
QBoxLayout* titled(QWidget* title, QWidget* detail) {
    return column(2, {title, detail});
}

// Keeps the order of the array, so a menu index is also an index into the array the menu was built
// from. The onChoose handlers rely on this when they read the chosen value by index.
template <typename Choice, std::size_t count>
std::vector<QString> displayNames(const std::array<Choice, count>& choices) {
    std::vector<QString> names;
    for (const Choice choice : choices) names.push_back(toQt(displayName(choice)));
    return names;
}

// The way back from a stored value to its menu index. In an array of three, the last choice gives
// 2; a value the array lacks gives 3, one past the last entry, because find then returns the end.
template <typename Choice, std::size_t count>
int indexOf(const std::array<Choice, count>& choices, Choice choice) {
    return static_cast<int>(std::ranges::find(choices, choice) - choices.begin());
}

}  // namespace

SettingsGeneralTab::SettingsGeneralTab(AppModel& model, SettingsGeneralTabOptions options)
    : model_(model), options_(std::move(options)), switches_(model) {
    // The builders have to come before refresh, which dereferences the widgets they create without
    // checking for null.
    buildBehavior();
    buildDirectPaste();
    buildMaintenance();
    buildAbout();
    refresh();
    // Subscribed last, so no notification can reach refresh while a widget pointer is still null.
    // The subscription is also the last member declared, so it is destroyed before the members
    // that refresh reads.
    modelObserver_ = model_.observe([this] { refresh(); });
}

void SettingsGeneralTab::buildBehavior() {
    SettingsSection& section = addSection(settingsText("Behavior"));
    switches_.add(section, settingsText("Open Quellio at login"), &TovrelSettings::openAtLogin);

    auto* approvalText =
        new Label(settingsText("Approve Quellio in System Settings → Login Items to launch "
                               "automatically."),
                  {.font = TextStyle::kCaption, .color = SystemColors::orange, .lineBreak = LineBreak::wordWrap});
    approvalNote_ =
        grouped(row(8, {new SymbolView({"exclamationmark.triangle.fill", kNoteSymbolSize}, SystemColors::orange),
                        stretched(approvalText),
                        new PushButton(settingsText("Open Login Items…"), {.size = ControlSize::small},
                                       [this] { model_.openLoginItemsSystemSettings(); })}));
    // Stays empty until a login item update fails; refreshLoginItemNote then writes the message
    // into it.
    failureText_ = caption({}, SystemColors::red);
    failureNote_ = grouped(
        row(6, {{new SymbolView({"exclamationmark.circle.fill", kNoteSymbolSize}, SystemColors::red), Qt::AlignTop},
                stretched(failureText_)}));
    // Both notes share this one row. At most one of them is shown at a time, and the row is hidden
    // when neither applies.
    loginNoteRow_ = section.addRow(column(0, {approvalNote_, failureNote_}));

    Switch* updates = switches_.add(section, TovrelL10n::automaticUpdateChecksToggle(),
                                    &TovrelSettings::automaticUpdateChecks, TovrelL10n::automaticUpdateChecksDetail());
    // Without an updater nothing would ever check.
    updates->setEnabled(static_cast<bool>(options_.onCheckForUpdates));
    // Where there is no tray, the row says how Quellio is reached instead.
    const QString trayIconTitle = settingsText("Show menu bar icon");
    auto* trayIconLabel = new Label(trayIconTitle);
    // The row is put together by hand here, not by add, because its caption is a label that
    // refreshTrayIconNote rewrites and may hide.
    Switch* trayIcon = switches_.bind(trayIconTitle, &TovrelSettings::showMenuBarIcon);
    // The title is a widget of its own in this row, so the buddy link is what ties it to the
    // switch.
    trayIconLabel->setBuddy(trayIcon);
    trayIconNote_ = caption({});
    section.addRow(row(8, {stretched(titled(trayIconLabel, trayIconNote_)), Spacer{8}, {trayIcon, Qt::AlignVCenter}}));
    switches_.add(section, TovrelL10n::settingsShowToolbarTypeFiltersToggle(), &TovrelSettings::showToolbarTypeFilters,
                  TovrelL10n::settingsShowToolbarTypeFiltersDetail());
    switches_.add(section, settingsText("Always paste as Plain Text"), &TovrelSettings::alwaysPasteAsPlainText);

    pasteDestination_ = new PopUpButton(displayNames(kAllPasteDestinations), settingsText("Paste items"));
    pasteDestination_->onChoose = [this](int index) {
        const PasteDestination chosen = kAllPasteDestinations[index];
        // Choosing the entry that is already in force writes nothing.
        if (chosen == model_.settings().pasteDestination) return;
        model_.updateSettings([&](TovrelSettings& settings) { settings.pasteDestination = chosen; });
    };
    section.addLabelledRow(settingsText("Paste items"), pasteDestination_);

    // A shorter period deletes clips for good, so only a choice in the menu changes it, never the wheel or a key.
    keepHistory_ = new PopUpButton(displayNames(kAllRetentionPeriods), settingsText("Keep History"));
    keepHistory_->onChoose = [this](int index) {
        const RetentionPeriod chosen = kAllRetentionPeriods[index];
        // Choosing the period already in force stops here, so it neither writes the setting nor
        // starts a retention pass.
        if (chosen == model_.settings().keepHistory) return;
        model_.updateSettings([&](TovrelSettings& settings) { settings.keepHistory = chosen; });
        // The call is given only the time, not the period, so the new period has to be stored in
        // the model before it runs.
        model_.applyRetentionNow(Date::now());
    };
    section.addLabelledRow(settingsText("Keep History"), keepHistory_);
}

// Creates the widgets without words or action. refreshDirectPaste gives them title, detail, button
// text and click handler for the current phase, and shows either the seal or the button at the
// trailing edge.
void SettingsGeneralTab::buildDirectPaste() {
    SettingsSection& section = addSection(settingsText("Direct Paste Access"));
    directPasteTitle_ = new Label(
        {}, {.font = TextStyle::kSubheadline.withWeight(FontWeight::medium), .lineBreak = LineBreak::wordWrap});
    directPasteDetail_ = caption({});
    grantedSeal_ = new SymbolView({"checkmark.seal.fill", kSealSize}, SystemColors::green);
    directPasteAction_ = new PushButton({});
    section.addRow(row(8, {stretched(titled(directPasteTitle_, directPasteDetail_)),
                           {grantedSeal_, Qt::AlignVCenter},
                           {directPasteAction_, Qt::AlignVCenter}}));
}

void SettingsGeneralTab::buildMaintenance() {
    SettingsSection& section = addSection(settingsText("History Maintenance"));
    erase_ =
        new PushButton(settingsText("Erase History…"), {.look = ButtonLook::destructive, .symbol = "trash"}, [this] {
            // The callback may be absent, and calling an empty std::function throws
            // std::bad_function_call, so it is tested first.
            if (options_.onRequestErase) options_.onRequestErase();
        });
    section.addRow(
        row(8, {stretched(titled(new Label(settingsText("Erase Clipboard History")),
                                 caption(settingsText("Removes unpinned items only. Pinboards are preserved.")))),
                {erase_, Qt::AlignVCenter}}));
}

void SettingsGeneralTab::buildAbout() {
    SettingsSection& section = addSection(settingsText("About & Diagnostics"));
    auto* version = new Label(toQt(options_.versionInfo.displayString()),
                              {.font = TextStyle::kCaption, .color = SystemColors::secondaryLabel});
    version->makeSelectable();
    checkForUpdates_ = new PushButton(TovrelL10n::checkForUpdates(), {.size = ControlSize::small}, [this] {
        if (options_.onCheckForUpdates) options_.onCheckForUpdates();
    });
    // Decided once, while building: refresh does not touch the enabled state of this button or of
    // the update switch.
    checkForUpdates_->setEnabled(static_cast<bool>(options_.onCheckForUpdates));
    section.addRow(
        row(8, {stretched(titled(new Label("Quellio", {.font = TextStyle::kSubheadline.withWeight(FontWeight::medium)}),
                                 version)),
                {checkForUpdates_, Qt::AlignVCenter}}));

    exportDiagnostics_ = new PushButton(settingsText("Export Diagnostics…"), {}, [this] { exportDiagnostics(); });
    diagnosticsStatus_ = caption({});
    // Hidden until an export has ended one way or the other. diagnosticsStatus reads the hidden
    // state as nothing to report.
    diagnosticsStatus_->hide();
    section.addRow(column(
        6, {row(8, {stretched(titled(new Label(settingsText("Local Diagnostics")),
                                     caption(settingsText("Saves local counts, status, logs, and sanitized crash "
                                                          "summaries privately. Never includes clip content.")))),
                    {exportDiagnostics_, Qt::AlignVCenter}}),
            diagnosticsStatus_}));
}

// Asks for a file, writes the bundle to it and reports the outcome in the status line. The chooser
// answers through a callback, so this method may return before anything has been written.
void SettingsGeneralTab::exportDiagnostics() {
    const FilePanelRequest request{.title = settingsText("Export Diagnostics…"),
                                   .proposedName = "Quellio-Diagnostics.json",
                                   .nameFilters = {settingsText("JSON files (*.json)")}};
    // A cancelled panel leaves the last status as it was.
    options_.chooseDiagnosticsFile(this, request, [this, alive = QPointer(this)](std::optional<fs::path> file) {
        // The answer may come after the tab has been destroyed. The QPointer is null by then,
        // while the captured this would dangle, so the test has to stand before any use of a
        // member.
        if (!file || !alive) return;
        try {
            DiagnosticsExporter::exportBundle(*file, {.model = model_,
                                                      .diagnosticsStore = options_.diagnosticsStore,
                                                      .versionInfo = options_.versionInfo,
                                                      .homeDirectory = fs::path(fromQt(QDir::homePath()))});
            // Reached only when exportBundle returned without throwing. The message shows the last
            // part of the path alone: /tmp/out.json appears as out.json.
            diagnosticsStatus_->setText(settingsText("Exported diagnostics to ") + toQt(file->filename().string()));
        } catch (const std::exception& error) {
            // A refusal of the file is worded for the person already; anything else is said plainly. Either way the
            // person learns which file it was.
            const bool isWordedAlready = dynamic_cast<const FileAccessError*>(&error) != nullptr;
            // A FileAccessError keeps its own text unchanged. For any other exception
            // failureReason supplies the words, and the full stop is added here.
            const std::string reason =
                isWordedAlready ? std::string(error.what()) : text::concat(failureReason(error), ".");
            const std::string failure = BackupFileService::withFile(reason, *file);
            // The log gets one thing more than the label: the raw what() of an error that was not
            // worded already, in brackets after the message. For a worded error the brackets are
            // left out, since what() is already the reason.
            kDiagnosticsLog.error("Diagnostics export failed: ", failure, isWordedAlready ? "" : " (",
                                  isWordedAlready ? "" : error.what(), isWordedAlready ? "" : ")");
            // The text names the file, and a file name may hold control characters such as a line
            // break, so they are escaped before the label shows them.
            diagnosticsStatus_->setText(settingsText("Diagnostics export failed: ") +
                                        toQt(text::withControlsEscaped(failure)));
        }
        // Success and failure both end here. Nothing in this tab hides the line again, so the last
        // outcome stays until the next export replaces it.
        diagnosticsStatus_->show();
    });
}

QString SettingsGeneralTab::diagnosticsStatus() const {
    // isHidden tells whether the label itself was hidden, not whether it is on screen, so the
    // answer is right even while the window is closed.
    return diagnosticsStatus_->isHidden() ? QString() : diagnosticsStatus_->text();
}

// Copies the model's state into the widgets. It runs inside the model's notification, so it must
// not write settings: a write could notify again and lead straight back here.
void SettingsGeneralTab::refresh() {
    const TovrelSettings& settings = model_.settings();
    switches_.show(settings);
    // Both onChoose handlers return when the choice equals the stored one, so showing a stored
    // value here could not become a write even if setting the index called them.
    pasteDestination_->setCurrentIndex(indexOf(kAllPasteDestinations, settings.pasteDestination));
    keepHistory_->setCurrentIndex(indexOf(kAllRetentionPeriods, settings.keepHistory));
    refreshLoginItemNote();
    refreshDirectPaste();
    refreshTrayIconNote();
}

void SettingsGeneralTab::refreshTrayIconNote() {
    const QString note = toQt(reachingQuellio::trayIconNote(
        reachingQuellio::desktopHasTray(), reachingQuellio::workingShortcut(model_.settings(), model_.hotkeyStatus())));
    trayIconNote_->setText(note);
    trayIconNote_->setVisible(!note.isEmpty());
    // Set for an empty note too, which clears a description left over from an earlier state.
    switches_[&TovrelSettings::showMenuBarIcon].setAccessibleDescription(note);
}

QString SettingsGeneralTab::trayIconNote() const {
    return trayIconNote_->isHidden() ? QString() : trayIconNote_->text();
}

// Whether the desktop has a tray is asked of reachingQuellio, not of the model, so a change in it
// need not bring a model notification. Only the tray note is worked out again here for that
// reason.
void SettingsGeneralTab::showEvent(QShowEvent* event) {
    // A tray may have come or gone while the window was closed.
    refreshTrayIconNote();
    SettingsForm::showEvent(event);
}

// Shows the approval note, the failure note or nothing, by the kind of the registration state.
// Kinds other than requiresApproval and failed hide the whole row.
void SettingsGeneralTab::refreshLoginItemNote() {
    using Kind = LoginItemRegistrationState::Kind;
    const LoginItemRegistrationState& state = model_.loginItemState();
    approvalNote_->setVisible(state.kind == Kind::requiresApproval);
    failureNote_->setVisible(state.kind == Kind::failed);
    // The message is written for a failure only. In other states the label may keep an older one,
    // unseen because its note is hidden.
    if (state.kind == Kind::failed)
        failureText_->setText(settingsText("Login item update failed: ") + toQt(state.message));
    loginNoteRow_->setVisible(state.kind == Kind::requiresApproval || state.kind == Kind::failed);
}

// Fits the section to the current setup phase. The title follows hasAccessibilityAccess while the
// detail, seal and button follow the phase, so these are two separate answers from the model.
void SettingsGeneralTab::refreshDirectPaste() {
    const DirectPastePermissionCopy& copy = options_.permissionCopy;
    directPasteTitle_->setText(
        settingsText(model_.hasAccessibilityAccess() ? copy.settingsGrantedTitle() : copy.settingsRequiredTitle()));
    QString detail;
    QString action;
    // Remains empty when access is granted. The hidden button then still receives an empty title
    // and handler, so nothing from an earlier phase is left on it.
    std::function<void()> run;
    bool isProminent = false;
    // A phase without a case here would show an empty detail beside a button that has neither
    // title nor action, so a new phase needs its own case.
    switch (model_.directPasteSetupPhase()) {
        case DirectPasteAccessPhase::granted:
            detail = settingsText("Allows Quellio to paste directly into the active app on Return or Quick Paste.");
            break;
        case DirectPasteAccessPhase::needsAccess:
            detail = settingsText(copy.settingsRequiredDetail());
            action = TovrelL10n::grantAccess();
            run = [this] { model_.requestAccessibilityAccess(); };
            break;
        // The button makes the same request as in needsAccess; only the wording differs, since the
        // person has already started.
        case DirectPasteAccessPhase::guiding:
            detail = TovrelL10n::permissionStatusWaiting();
            action = TovrelL10n::permissionActionShowGuide();
            run = [this] { model_.requestAccessibilityAccess(); };
            break;
        case DirectPasteAccessPhase::staleNeedsReset:
            detail = settingsText("Still off? An older entry can keep access blocked. Reset permission and try again.");
            action = TovrelL10n::permissionActionResetAndRetry();
            run = [this] { model_.fixStaleAccessibilityAccess(); };
            break;
        case DirectPasteAccessPhase::needsRelaunch:
            detail = settingsText(copy.relaunchRequiredDetail());
            action = TovrelL10n::permissionActionRelaunch();
            run = [this] { model_.relaunchForDirectPasteAccess(); };
            // The relaunch is the one step whose button is drawn prominent; the other phases leave
            // the bordered look.
            isProminent = true;
            break;
    }
    directPasteDetail_->setText(detail);
    const bool isGranted = model_.directPasteSetupPhase() == DirectPasteAccessPhase::granted;
    grantedSeal_->setVisible(isGranted);
    // The seal is a picture without text, so the granted title serves as its accessible name.
    grantedSeal_->setAccessibleName(settingsText(copy.settingsGrantedTitle()));
    directPasteAction_->setVisible(!isGranted);
    directPasteAction_->setTitle(action);
    directPasteAction_->setLook(isProminent ? ButtonLook::prominent : ButtonLook::bordered);
    directPasteAction_->onClick = std::move(run);
}

}  // namespace quellio
