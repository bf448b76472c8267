#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Clips/Pinboard.h"
#include "TovrelCore/Permission/DirectPasteAccessMachine.h"
#include "TovrelCore/Permission/DirectPastePermissionCopy.h"
#include "TovrelCore/Presentation/CardTextPresentation.h"
#include "TovrelCore/Presentation/StavelStripEntry.h"
#include "TovrelCore/Privacy/PauseState.h"
#include "TovrelCore/Search/SearchQuery.h"
#include "TovrelCore/Settings/TovrelSettings.h"
#include "TovrelCore/Stack/PasteStackModel.h"
#include "TovrelCore/Stack/PasteStackSyncState.h"
#include "TovrelCore/Usage/UsageFeature.h"
#include "TovrelServices/Model/AppModelCallbacks.h"
#include "TovrelServices/Model/LoginItemRegistrar.h"

namespace quellio {

class DirectPasteService;
class HistoryChange;
class TovrelStore;
struct StagedBackup;
class UsageRecorder;
class UserDefaults;
struct AppVersionInfo;
struct HotkeyRegistrationReport;
enum class DirectPasteResult;

/// The same pointer means the same list.
using StripEntryList = std::shared_ptr<const StripEntries>;

/// The one model of the running application: the loaded clips, what the panel shows of them, the selection, the
/// settings and the notices. It carries out every command of the user and owns no window: views read it when
/// `observe` tells them to, and it reaches the rest of the interface through `AppModelCallbacks`.
///
/// Main thread only. Commands never throw; a failure becomes a toast. A reference that a getter returns may not
/// survive the next command, whereas a `ClipRef` or a list stays valid and never changes.
class AppModel : public AppModelCallbacks {
public:
    static constexpr const char* kSettingsKey = "app.quellio.Quellio.settings.v1";
    static constexpr const char* kLegacySettingsKey = "com.vantreux.tovrel.settings.v1";
    static constexpr const char* kLegacyDefaultsSuiteName = "com.vantreux.tovrel";
    static constexpr const char* kSplitRelaunchDoneKey = "app.quellio.directPaste.splitRelaunchDone";
    /// From this many clips on, Erase History and a retention pass run on a worker, as an import does, while the panel
    /// goes on with the history as it was.
    static constexpr std::size_t kManyClipsToRemove = 1000;

    /// The store, the defaults and the paste service must outlive the model.
    struct Dependencies {
        TovrelStore& store;
        UserDefaults& defaults;
        /// The former product's defaults; read only during construction.
        const UserDefaults* legacyDefaults = nullptr;
        DirectPasteService& directPaste;
        /// The least number of seconds between two retention passes.
        double retentionCheckInterval = 60;
        LoginItemRegistrar loginItemRegistrar = LoginItemRegistrar::unavailable();
        DirectPastePermissionCopy permissionCopy = DirectPastePermissionCopy::current();
        /// The Paste Stack is switched off in the application.
        bool allowPasteStack = false;
    };

    /// Loads the settings, applies retention and loads the store. What fails is noted in `startupDiagnostics`.
    explicit AppModel(Dependencies dependencies);
    ~AppModel();
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    TovrelStore& store() const;
    DirectPasteService& directPaste() const;

    // Observation

    /// `onChange` runs from the event loop, once for any number of changes and never in the middle of a command. It is
    /// not told what changed: read what you show and compare. An unchanged list or clip keeps its pointer.
    [[nodiscard]] Subscription observe(std::function<void()> onChange);
    /// Tells the observers of pending changes now, for a window that must be up to date in its first frame.
    void flushChanges();
    /// Whether the observers have yet to hear of a change.
    bool hasPendingChanges() const;
    /// Lets the observers hear of the pending changes only at `flushChanges()`, with the next change, or after
    /// `seconds`: for a window whose first frame needs none of them and must not wait for the observers.
    void holdBackChanges(double seconds);
    /// `onCapture` runs at the end of each capture that kept a clip, inside it, once the loaded clips hold it.
    [[nodiscard]] Subscription observeCaptures(std::function<void()> onCapture);

    // The loaded store

    /// Every clip, newest first, without rich payloads.
    ClipList items() const;
    /// Null when no loaded clip has the id.
    ClipRef itemByID(Uuid id) const;
    const std::vector<Pinboard>& pinboards() const;
    std::optional<Pinboard> pinboardByID(Uuid id) const;
    /// Reads the whole store again and repairs what depends on it.
    void reload();
    /// After a whole history has gone: gives the system back the memory that it leaves free once the views, which
    /// follow on a later turn of the event loop, have let go of it too. What is `retired` is let go of then, on a
    /// worker, so that the main thread never frees hundreds of thousands of clips.
    void returnFreedMemoryOnceViewsFollow(std::shared_ptr<void> retired = nullptr);
    const std::vector<std::string>& startupDiagnostics() const;

    // A change of the whole history, on a worker

    /// Whether the history is being replaced on a worker, by an import or its undo. Meanwhile the panel shows the
    /// history as it was and pastes from it, a copy taken is shown at once and stored on top of the new history once
    /// that is in place, and any other change is refused with a toast.
    bool isChangingHistory() const;
    /// How far that change has come, from 0 to 1, while it runs.
    std::optional<double> historyChangeProgress() const;
    /// Replaces the history with the staged backup as one undoable change, on a worker; then the exported clip files
    /// go and the new history is taken over whole. `done` gets what failed, or null, on the main thread, unless the
    /// model has gone.
    void replaceHistory(const StagedBackup& staged, std::function<void(std::exception_ptr)> done);
    /// As the program quits, before the store closes: waits for the change under way, without turning the event loop,
    /// hands it over as usual and stores the copies held meanwhile. Does nothing when no change runs.
    void finishHistoryChangeBeforeQuit();

    // Settings

    const TovrelSettings& settings() const;
    /// Saves the settings and applies their effects, also when nothing differs.
    void setSettings(TovrelSettings settings);
    /// `setSettings` with a copy that `change` has edited.
    void updateSettings(const std::function<void(TovrelSettings&)>& change);
    /// Writes settings that an earlier write could not save, as the program quits or once there is room again.
    /// Answers whether they are saved now.
    bool saveSettingsIfUnsaved();
    /// Clamps and saves the height, without the effects of a settings change.
    void updatePanelHeight(double height);
    bool isCompactMode() const;
    /// The shortcuts to register: the Paste Stack's are off while the stack is.
    ShortcutConfig effectiveGlobalShortcuts() const;
    /// Neither current nor former settings existed at launch.
    bool isFreshInstall() const;
    /// Whether the stored settings could not be read at launch, so that defaults stand in for them.
    bool settingsWereUnreadable() const;

    // What the strip shows

    /// The tab on show; none is the clipboard history.
    std::optional<Uuid> activePinboardID() const;
    /// Leaves the search and the selection alone; the user's way to a tab is `selectTab`.
    void setActivePinboardID(std::optional<Uuid> id);
    std::optional<Pinboard> activePinboard() const;

    const SearchQuery& searchQuery() const;
    /// A changed text moves the selection by itself. Whoever changes only filters calls `ensureValidSelection`.
    void setSearchQuery(SearchQuery query);
    void setSearchText(std::string text);
    /// Choosing the active filter again switches it off.
    void setQuickFilter(std::optional<QuickClipFilter> filter);
    void clearQuickFilter();

    /// The clips of the tab, or of all tabs during a global search, narrowed by the query.
    ClipList visibleItems() const;
    StripEntryList stripEntries() const;
    /// The clips that are shown as cards, in order: what every position counts in.
    ClipList stripDisplayItems() const;
    std::vector<QuickClipFilter> availableQuickFilters() const;
    /// The pills that the toolbar offers.
    std::vector<QuickClipFilter> surfacedQuickFilters() const;
    std::vector<std::string> availableSourceApps() const;
    /// Remembered for the loaded clips that were asked for lately.
    CardTextPresentation cardTextPresentation(const ClipItem& clip) const;

    /// Nothing in this build, where every clip is a card of its own.
    std::optional<ClipBurst> burstContaining(Uuid itemID) const;
    const std::unordered_set<Uuid>& expandedBurstIDs() const;
    void toggleBurstExpanded(Uuid burstID);

    /// The "now" of the cards' relative times.
    Date stavelReferenceDate() const;
    /// Housekeeping just before the panel shows; ends with the first clip selected.
    void prepareForStavelShow(Date now = Date::now());
    /// While the panel is hidden: makes what it shows what the next opening will show, as far as that follows from
    /// the loaded clips (the cards' "now", a search that the opening clears, the first clip selected), so that it can
    /// be painted ahead. The opening does all of it again.
    void stageNextStavelShow(Date now = Date::now());

    // Selection and tabs

    const std::unordered_set<Uuid>& selectedItemIDs() const;
    std::optional<Uuid> primarySelectedID() const;
    std::optional<Uuid> selectionAnchorID() const;
    /// The focused clip, else the first visible one; null when no clip is visible.
    ClipRef primarySelectedItem() const;
    std::vector<ClipRef> selectedItemsInScreenOrder() const;
    /// In paste order: oldest first, except on a pinboard, which has an order of its own.
    std::vector<ClipRef> orderedSelectedItems() const;

    void selectSingle(Uuid id);
    void toggleSelection(Uuid id);
    void extendSelection(Uuid to);
    void selectAllVisible();
    void moveSelection(int by, bool extend);
    void selectFirst();
    void selectLast();
    /// Keeps the selection inside the strip; closes the loupe when the strip is empty.
    void ensureValidSelection();

    /// Steps through the history and the pinboards, wrapping around.
    void switchPinboard(int delta);
    void selectTab(std::optional<Uuid> pinboardID);
    /// Shows the tab where the clip lives, and selects it. Null stands for the primary clip.
    void jumpToHomeLocation(ClipRef clip = nullptr);

    // The loupe. Without `onLoupeVisibilityChanged` these commands use the preview sheet instead.

    bool isLoupeOpen() const;
    /// Only stores the flag, for the panel that has refused or hidden the loupe.
    void setLoupeOpen(bool isOpen);
    /// The loupe or the preview sheet is showing.
    bool isLoupeActive() const;
    void toggleLoupe();
    void openLoupe(ClipRef clip);
    void closeLoupe();

    // The panel's controls and sheets. A sheet is open while its clip is not null.

    bool isSearchFocused() const;
    void setSearchFocused(bool isFocused);
    bool showAllFilters() const;
    void setShowAllFilters(bool show);
    ClipRef previewingItem() const;
    void setPreviewingItem(ClipRef clip);
    ClipRef editingItem() const;
    void setEditingItem(ClipRef clip);
    ClipRef renamingItem() const;
    void setRenamingItem(ClipRef clip);
    bool isPresentingNewItem() const;
    void setPresentingNewItem(bool isPresenting);
    const std::optional<Pinboard>& editingPinboard() const;
    void setEditingPinboard(std::optional<Pinboard> pinboard);
    bool isPresentingNewPinboard() const;
    /// False also forgets `newPinboardPinTargetIDs`.
    void setPresentingNewPinboard(bool isPresenting);
    const std::vector<Uuid>& newPinboardPinTargetIDs() const;
    void presentNewPinboard(std::vector<Uuid> pinning = {});
    bool isPresentingShortcutsSheet() const;
    void setPresentingShortcutsSheet(bool isPresenting);

    // Capture

    /// Returns the clip as the list now holds it, an older one of the same content perhaps; null when saving failed.
    ClipRef handleCapturedItem(const ClipItem& item, Date now = Date::now());
    /// A copy that could not be kept, on a full disk for example: shown in plain words even while the panel is hidden,
    /// and logged with the error's own text.
    void reportCaptureFailure(std::string_view failurePrefix, const std::exception& error);
    /// Makes the data folder again, with the history, when it has been removed, before anything is written into it.
    /// Answers whether it had to.
    bool restoreStoreIfRemoved();
    void updateItemOCR(Uuid id, std::string ocrText);
    int pendingOCRCount() const;
    void setPendingOCRCount(int count);

    PauseState pauseState() const;
    bool isPaused() const;
    /// Without a duration, pauses or resumes. With one, in seconds, always starts a timed pause.
    void togglePause(std::optional<double> duration = std::nullopt);
    void resumeCapture();
    /// Pauses until further notice, also over a pause that is running: unlike `togglePause`, never resumes.
    void pauseIndefinitely();
    /// Ends a timed pause whose time is up.
    void syncPauseStateOnWake(Date now = Date::now());

    // Changing clips and pinboards

    /// These three answer whether the store took the change; a failure has been shown as a toast, and a sheet keeps
    /// what was typed. The clip goes onto the pinboard on show, if any.
    bool createManualItem(std::string text, std::optional<std::string> title = std::nullopt);
    bool renameItem(Uuid id, std::optional<std::string> title);
    /// A clip that is no longer stored is a failure too.
    bool updateItemText(Uuid id, std::string newText);
    /// A quarter turn clockwise. The picture is turned on a worker and stored when it is done; turns asked for
    /// meanwhile follow one another.
    void rotateImageItem(Uuid id);
    /// Without a pinboard, unpins.
    void pinItems(std::vector<Uuid> ids, std::optional<Uuid> pinboardID);
    void deleteSelectedItems();
    void deleteItems(std::set<Uuid> ids);
    void undoLastStoreAction();
    void eraseUnpinnedHistory();
    void applyRetentionNow(Date relativeTo = Date::now());

    void createPinboard(std::string_view name, PinboardColor color, std::vector<Uuid> pinning = {});
    void updatePinboard(Uuid id, std::string_view name, PinboardColor color);
    void deletePinboard(Uuid id);
    /// In both, the dragged entry takes the place that the target had.
    void movePinboard(Uuid draggedID, Uuid targetID);
    void reorderPinboardItem(Uuid draggedID, Uuid targetID);

    // Pasting, copying and opening. A command aimed at a clip that no longer exists does nothing.

    void pasteSelected(bool asPlainText);
    void quickPaste(int slotOneBased, bool asPlainText);
    void copySelectedToClipboard(bool asPlainText);
    /// Answers whether the clips are on the clipboard now.
    bool copyItemsToClipboard(const std::vector<ClipRef>& clips, bool asPlainText);
    /// Opens the primary clip's web link or file.
    void openSelectedExternal();
    /// These three select the one clip and then act on it: for its menu, its buttons and its sheet.
    void pasteItem(Uuid id, bool asPlainText);
    bool copyItem(Uuid id, bool asPlainText = false);
    void openItemExternal(Uuid id);

    /// An image's recognised text as it is stored, for the sheets.
    void copyOCRText(const ClipRef& clip);
    /// The same without menu-bar noise, for the loupe.
    /// Part of a clip's text that the user selected. Answers whether it was copied.
    bool copyText(const std::string& text);
    /// Both answer whether something was copied.
    bool copyCleanedOCRText(const ClipItem& clip);
    bool copyColorRGB(const ClipItem& clip);
    std::string copyAppVersionToClipboard(const AppVersionInfo& versionInfo);

    // The Paste Stack

    bool allowPasteStack() const;
    const PasteStackModel& pasteStack() const;
    /// Only changes the list; follow it with `preloadTopOfStack`.
    void updatePasteStack(const std::function<void(PasteStackModel&)>& change);
    const PasteStackSyncState& stackSync() const;

    /// The three ways to open the stack. They do nothing unless `allowPasteStack`.
    void pushItemsToStack(const std::vector<ClipRef>& clips);
    void activateStackFromStavel();
    void toggleStackFromGlobalHotkey();

    /// Puts the first entry on the pasteboard; unless forced, not over a delivery that is yet to be pasted.
    void preloadTopOfStack(bool force = false);
    void handleObservedExternalCmdV(bool isSyntheticEvent);
    void popAndPasteTopOfStack();
    void pasteAllFromStack();
    void pasteSpecificStackItem(Uuid id);
    void closeStack();

    /// The waits that let an application finish a paste, ours or the user's, before the next entry is armed.
    std::chrono::milliseconds postPasteRearmDelay{220};
    std::chrono::milliseconds observedPasteAdvanceDelay{90};

    // Direct-paste access and the login item

    bool hasAccessibilityAccess() const;
    bool needsAccessibilityForDirectPaste() const;
    DirectPasteAccessPhase directPasteSetupPhase() const;
    void refreshAccessibilityAccess();
    void requestAccessibilityAccess();
    void notePermissionGuideClosedWithoutTrust();
    void fixStaleAccessibilityAccess();
    void relaunchForDirectPasteAccess();

    const LoginItemRegistrationState& loginItemState() const;
    void refreshLoginItemState();
    void openLoginItemsSystemSettings();

    // Global shortcuts

    const HotkeyRegistrationReport& hotkeyStatus() const;
    void setHotkeyStatus(HotkeyRegistrationReport report);
    bool isRecordingGlobalShortcut() const;
    void beginGlobalShortcutRecording();
    void endGlobalShortcutRecording();

    // The toast inside the panel

    /// Shown as it is given, for a moment or until the next toast. Fixed texts go through `platformText` first.
    void showToast(std::string message);
    const std::optional<std::string>& toastMessage() const;
    /// Rises with every toast, so that the same text twice is announced twice.
    std::uint64_t toastSequence() const;

    // Usage statistics

    bool isUsageStatisticsOn() const;
    /// Null, the default, counts nothing. The recorder must stay alive until it is replaced.
    void setUsageStatistics(UsageRecorder* recorder);
    /// The region of the user's locale, which decides until the user has.
    void setRegionCode(std::optional<std::string> regionCode);

private:
    struct State;

    void reportStartupFailure(std::string text);
    void showToastEverywhere(const std::string& message);
    void countFeature(UsageFeature feature);

    // Loading. The two `try` functions return false after a toast of the prefix and the error's description.
    bool tryStore(std::string_view failurePrefix, const std::function<void()>& operation);
    bool tryRemovingFromStore(std::string_view failurePrefix, const std::function<void()>& operation);
    void reloadPinboardsAndClips(const std::vector<Uuid>& ids);
    void didChangeItems();
    void repairAfterLoading();
    void applyStartupRetention();
    void applyRetentionIfDue(Date now);
    void purgeExports();
    void startRotation(Uuid id);
    /// Runs the change on a worker and takes over the history that it leaves. Hands `done` the error, if any.
    void runHistoryChange(std::shared_ptr<HistoryChange> change, std::function<void(std::exception_ptr)> done);
    /// Erase History or a retention pass that `begin` starts, run on a worker; `succeeded` is told once it is in the
    /// store, before the toast of what failed after it, if anything.
    void removeOnWorker(const std::function<std::shared_ptr<HistoryChange>(TovrelStore&)>& begin,
                        std::string failurePrefix, std::function<void(const HistoryChange&)> succeeded);
    /// Stores what was held back while the history changed.
    void storeHeldChanges();
    /// Waits for the worker to be done with the change under way and takes over what it leaves, unless that is done.
    void finishHistoryChangeNow();
    /// Says that the history is still changing, for a command that has to wait for it.
    bool refuseWhileHistoryChanges();
    /// Selects the clips that an undo brought back or moved back, so that the next key acts on them and not on a
    /// neighbour. Each comes with the clip as it was before the undo, null where it was gone.
    void selectRestored(const std::vector<std::pair<Uuid, ClipRef>>& restored);

    // Settings, access and the pause
    void storeSettings(TovrelSettings settings);
    void applySettingsEffects(const TovrelSettings& previousSettings);
    void updateLoginItemRegistration(bool enabled);
    void reconcileOpenAtLoginWithSystemState();
    void storeOpenAtLogin(bool openAtLogin);
    void advanceAccessMachine(void (DirectPasteAccessMachine::*event)());
    void setPauseState(PauseState pauseState);
    void awaitPauseEnd();

    // The strip
    void selectFirstResult();
    /// After a paste, the next opening starts without its search.
    void resetSearchAfterPaste();
    void resetSearch();
    void dropQuickFilterWithoutChoice();
    void showInLoupe(ClipRef clip);

    // Pasting, copying and opening
    ClipRef primaryCommandTarget() const;
    std::vector<ClipRef> commandTargets() const;
    ClipRef selectIfLoaded(Uuid id);
    bool pastesDirectly() const;
    void performPaste(const std::vector<ClipRef>& clips, bool asPlainText);
    void deliverWithStackSync(const std::vector<ClipRef>& clips, bool asPlainText,
                              std::optional<UsageFeature> postedFeature = std::nullopt);
    void didAbandonDirectPaste(DirectPasteResult result, int changeCount);
    void reportMissingAccessibility();
    bool copyClips(const std::vector<ClipRef>& clips, bool asPlainText, const std::string& confirmation);
    /// True, after a toast, when none of the clips has anything to hand out, since their pictures are gone.
    bool saysPicturesAreGone(const std::vector<ClipRef>& clips, bool asPlainText, std::string_view action);
    bool copyString(const std::string& text, const std::string& confirmation);
    void openExternal(const ClipItem& clip);

    // The Paste Stack
    bool stackPastesPlainText() const;
    void reportStackVisibility();
    void enqueueCapturedItemIfStackOpen(Uuid id);
    void pruneStack();
    void rearmStackAfterPaste(int changeCount);
    void unlessPasteboardChanges(std::chrono::milliseconds delay, int changeCount, std::function<void()> step);

    std::unique_ptr<State> state_;
};

}  // namespace quellio
