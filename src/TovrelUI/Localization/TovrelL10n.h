/*
 * Gives the interface's texts a function apiece, so that views call a name the compiler checks
 * instead of spelling a catalogue key. Texts without arguments are inline and pass their key to
 * text(); those with arguments are defined in the source file, where the arguments are formatted
 * and filled in. Functions without a `locale` parameter use the current locale. Nothing here tells
 * a view that the language has changed: it gets the new wording when it asks again. The first text
 * asked for loads the catalogue and throws when its folder is missing, so missingResource belongs
 * before it.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include <QString>

namespace quellio {
// Declared without its values, which is enough to pass it to quickFilterLabel. The underlying type
// is int here, so a definition that names another one would not compile beside this header.
enum class QuickClipFilter;
}

/// The translatable texts of the interface, ready for the screen: in the person's language, worded for this desktop,
/// and with their arguments put in as plain data. The wording is in resources/Quellio_TovrelUI.bundle, one file for
/// each language. An empty `locale` means the current one. May be called from any thread.
namespace quellio::TovrelL10n {

/// The folder of catalogues. Throws when the installation has none.
const std::filesystem::path& tovrelUI();
/// The first of the resources folder, the folder of catalogues and the English catalogue that is not there.
std::optional<std::filesystem::path> missingResource();

/// The text of a key without arguments, or the key itself when no catalogue has it.
QString text(std::string_view key, std::string_view locale = {});

// Texts with arguments
QString itemCount(std::int64_t count, std::string_view locale = {});
// `count` is both shown and used to pick the plural form, so pass the number itself and not a
// rounded or shortened one.
QString pinboardCount(std::int64_t count, std::string_view locale = {});
QString matchCount(std::int64_t count, std::string_view locale = {});
QString characterCount(std::int64_t count, std::string_view locale = {});
// The number is shown as given. Nothing is taken off for files already listed, so with 10 files
// and 3 of them on screen the caller passes 7.
QString moreFilesCount(std::int64_t count, std::string_view locale = {});
QString ocrPendingCount(std::int64_t count, std::string_view locale = {});
QString burstShotCount(std::int64_t count, std::string_view locale = {});
// As with moreFilesCount, the caller works out the remainder before the call.
QString burstMoreShots(std::int64_t count, std::string_view locale = {});
// Each number gets a plural form of its own: with 1 item and 2 pinboards, itemCount follows the 1
// and pinboardCount the 2, and the summary joins the two phrases.
QString storedClipsSummary(std::int64_t items, std::int64_t pinboards, std::string_view locale = {});
// `kindName` is put in as it stands and is not looked up, so it has to be the words to show,
// already in the current language, and not a key.
QString filterType(const QString& kindName);
// Takes the shortcut as a person reads it, since it goes into the sentence unchanged.
QString welcomeOpenNow(const QString& shortcut);
// Each different title makes a text of its own in the calling thread's cache, which is one reason
// why that cache has a limit.
QString stackRemoveItem(const QString& title);
// The key is "stavel.quickFilter." followed by the filter's raw value. A new filter, or a changed
// raw value, needs a matching entry in the catalogues, or the label shows the key itself.
QString quickFilterLabel(QuickClipFilter filter, std::string_view locale = {});

// clang-format off
inline QString readyTitle(std::string_view locale = {}) { return text("l10n.readyTitle", locale); }
// Takes a locale, unlike the button texts below, so that it can be asked for in the same language
// as the counts above.
inline QString justNow(std::string_view locale = {}) { return text("time.justNow", locale); }

// Buttons that many windows share
inline QString cancel() { return text("common.cancel"); }
inline QString save() { return text("common.save"); }
inline QString done() { return text("common.done"); }
inline QString retry() { return text("common.retry"); }

// The card panel and its cards
inline QString searchPlaceholder() { return text("stavel.searchPlaceholder"); }
inline QString clipboardTab() { return text("stavel.clipboardTab"); }
// The key is "stavel.compact", without the "Badge" of the function's name, so look for the key and
// not the name when changing a catalogue.
inline QString compactBadge() { return text("stavel.compact"); }
inline QString keyboardShortcutsMenu() { return text("stavel.shortcutsMenu"); }
inline QString fixInSettings() { return text("stavel.fixInSettings"); }
inline QString grantAccess() { return text("stavel.grantAccess"); }
inline QString pasteStack() { return text("stavel.pasteStack"); }
inline QString cardActionCopy() { return text("stavel.actionCopy"); }
// A text of its own beside cardActionCopy: the caller chooses between the two, as nothing here
// knows whether a copy has been made.
inline QString cardActionCopied() { return text("stavel.actionCopied"); }
inline QString cardActionPin() { return text("stavel.actionPin"); }
inline QString cardActionUnpin() { return text("stavel.actionUnpin"); }
inline QString burstExpand() { return text("stavel.burstExpand"); }
// Has its own key and is not cut from burstExpand, so each language can choose its own short
// wording.
inline QString burstExpandShort() { return text("stavel.burstExpandShort"); }
inline QString burstFold() { return text("stavel.burstFold"); }
inline QString filterAll() { return text("stavel.filterAll"); }
inline QString filterAnyApp() { return text("stavel.filterAnyApp"); }
// Kept apart from filterAnyApp by a separate key. The two may read alike in one language and
// differ in another, so neither can stand in for the other.
inline QString filterAllApps() { return text("stavel.filterAllApps"); }
inline QString filterReset() { return text("stavel.filterReset"); }

// The loupe
inline QString loupePaste() { return text("loupe.paste"); }
inline QString loupePlainText() { return text("loupe.plainText"); }
inline QString loupeCopyOCR() { return text("loupe.copyOCR"); }
inline QString loupeCopyRGB() { return text("loupe.copyRGB"); }
inline QString loupeOpenURL() { return text("loupe.openURL"); }
inline QString loupeReveal() { return text("loupe.reveal"); }
inline QString loupeRotate90() { return text("loupe.rotate90"); }
// The short form is again a separate catalogue entry, so a change to loupeRotate90 has to be made
// here as well where both should agree.
inline QString loupeRotateShort() { return text("loupe.rotateShort"); }
inline QString loupeVisionOCR() { return text("loupe.visionOCR"); }
inline QString loupeNoOCR() { return text("loupe.noOCR"); }

// The Paste Stack
inline QString stackPasteAll() { return text("stack.pasteAll"); }
// Takes no argument: whatever the text says of a shortcut comes from the catalogue and does not
// follow the person's settings.
inline QString stackPasteAllShortcut() { return text("stack.pasteAllShortcut"); }
inline QString stackPasteNext() { return text("stack.pasteNext"); }
inline QString stackReverseOrder() { return text("stack.reverseOrder"); }
inline QString stackPastePlainText() { return text("stack.pastePlainText"); }
inline QString stackEmptyTitle() { return text("stack.emptyTitle"); }
inline QString stackReadyCaption() { return text("stack.readyCaption"); }

// The welcome window
inline QString welcomeTitle() { return text("welcome.title"); }
inline QString welcomeChooseShortcut() { return text("welcome.chooseShortcut"); }
inline QString welcomeQuickSetup() { return text("welcome.quickSetup"); }
inline QString welcomeOpenAtLoginTitle() { return text("welcome.openAtLoginTitle"); }
inline QString welcomeOpenAtLoginDetail() { return text("welcome.openAtLoginDetail"); }
inline QString welcomeOpenAtLoginApprovalNeeded() { return text("welcome.openAtLoginApprovalNeeded"); }
inline QString welcomeOpenLoginItemsButton() { return text("welcome.openLoginItemsButton"); }
// Separate from automaticUpdateChecksToggle, so rewording one leaves the other as it was.
inline QString welcomeAutomaticUpdateChecksTitle() { return text("welcome.automaticUpdateChecksTitle"); }

// The settings window
inline QString settingsTabGeneral() { return text("settings.tab.general"); }
// The dots in a key are plain characters to the code here. They group the entries for a reader,
// and the whole string has to match the catalogue.
inline QString settingsTabShortcuts() { return text("settings.tab.shortcuts"); }
inline QString settingsTabPrivacy() { return text("settings.tab.privacy"); }
inline QString settingsTabBackup() { return text("settings.tab.backup"); }
inline QString settingsShowToolbarTypeFiltersToggle() { return text("settings.showToolbarTypeFiltersToggle"); }
inline QString settingsShowToolbarTypeFiltersDetail() { return text("settings.showToolbarTypeFiltersDetail"); }
inline QString settingsExportJSON() { return text("settings.exportJSON"); }
inline QString settingsExportEncrypted() { return text("settings.exportEncrypted"); }
inline QString settingsImportBackup() { return text("settings.importBackup"); }
inline QString settingsBackupMore() { return text("settings.backupMore"); }

// Direct-paste access and its guide
inline QString permissionStatusWaiting() { return text("permission.status.waiting"); }
// Keys that begin with "permission." and those that begin with "permissionGuide." are two groups,
// so an entry put under the wrong one is not found.
inline QString permissionActionShowGuide() { return text("permission.action.showGuide"); }
inline QString permissionActionResetAndRetry() { return text("permission.action.resetAndRetry"); }
inline QString permissionActionRelaunch() { return text("permission.action.relaunch"); }
inline QString permissionGuideDragChipHint() { return text("permissionGuide.dragChipHint"); }
inline QString permissionGuideDragTileAccessibilityLabel() { return text("permissionGuide.dragTileAccessibilityLabel"); }
inline QString permissionGuideDragTileAccessibilityHint() { return text("permissionGuide.dragTileAccessibilityHint"); }
inline QString permissionGuideWaitingFooter() { return text("permissionGuide.waitingFooter"); }
inline QString permissionGuideResetButton() { return text("permissionGuide.resetButton"); }
// Not the same text as readyTitle, whose key is "l10n.readyTitle".
inline QString permissionGuideReadyTitle() { return text("permissionGuide.readyTitle"); }
inline QString permissionGuideReadyDetail() { return text("permissionGuide.readyDetail"); }
inline QString permissionGuideDismissLabel() { return text("permissionGuide.dismissLabel"); }

// Update checks
inline QString checkForUpdates() { return text("updates.checkNow"); }
inline QString updateAvailable() { return text("updates.available"); }
// A second entry beside updateAvailable. Its key merely begins with the same words, and neither
// falls back on the other here.
inline QString updateAvailableStatus() { return text("updates.availableStatus"); }
inline QString automaticUpdateChecksToggle() { return text("updates.automaticChecksToggle"); }
inline QString automaticUpdateChecksDetail() { return text("updates.automaticChecksDetail"); }
// clang-format on

}  // namespace quellio::TovrelL10n
