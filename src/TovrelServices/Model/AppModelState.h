#pragma once

#include <type_traits>

#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Model/CardTextCache.h"
#include "TovrelServices/Model/ChangeNotifier.h"
#include "TovrelServices/Model/LoadedClips.h"
#include "TovrelServices/Model/StripContent.h"

// Only for AppModel's own sources, so that a change here does not rebuild every view.

namespace quellio {

inline constexpr Logger kStartupLog("startup");
/// Changes of settings and of the login item while the program runs.
inline constexpr Logger kSettingsLog("settings");
inline constexpr const char* kClipboardWriteFailure = "Could not write to the clipboard";

struct ClipSelection {
    std::unordered_set<Uuid> ids{};
    /// The clip that the loupe shows and that keyboard moves start from.
    std::optional<Uuid> primary{};
    /// The fixed end of a range.
    std::optional<Uuid> anchor{};

    static ClipSelection only(Uuid id) { return {{id}, id, id}; }

    bool operator==(const ClipSelection&) const = default;
};

struct AppModel::State {
    explicit State(Dependencies dependencies);

    /// Stores a value that views show, and lets them know if it differs. Returns whether it did.
    template <typename Value>
    bool assign(Value& field, std::type_identity_t<Value> value) {
        if (field == value) return false;
        field = std::move(value);
        changes.post();
        return true;
    }

    /// Wraps a step that runs later, so that it does nothing once the model is gone.
    template <typename Step>
    auto whileAlive(Step step) const {
        return [alive = std::weak_ptr(lifetime), step = std::move(step)](auto... arguments) {
            if (!alive.expired()) step(arguments...);
        };
    }

    const Dependencies dependencies;
    const std::shared_ptr<bool> lifetime = std::make_shared<bool>();
    ChangeNotifier changes;
    Signal<> captured;
    std::vector<std::string> startupDiagnostics;

    TovrelSettings settings;
    bool isFreshInstall = false;
    bool settingsWereUnreadable = false;
    UsageRecorder* usageStatistics = nullptr;
    std::optional<std::string> regionCode;

    LoadedClips clips;
    std::vector<Pinboard> pinboards;
    /// False while the two above may differ from the store: the next occasion then reads all of it.
    bool hasLoadedStoreState = false;
    std::optional<Date> lastRetentionCheckAt;

    StripContent strip{clips};
    CardTextCache cardTexts;
    std::optional<std::vector<std::string>> sourceApps;
    ClipSelection selection;
    Date stavelReferenceDate = Date::now();
    bool clearSearchOnNextStavelShow = false;

    bool isSearchFocused = false;
    bool showAllFilters = false;
    bool isLoupeOpen = false;
    ClipRef previewingItem;
    ClipRef editingItem;
    ClipRef renamingItem;
    bool isPresentingNewItem = false;
    std::optional<Pinboard> editingPinboard;
    bool isPresentingNewPinboard = false;
    std::vector<Uuid> newPinboardPinTargetIDs;
    bool isPresentingShortcutsSheet = false;

    int pendingOCRCount = 0;
    PauseState pauseState;
    DelayedCall pauseEnd;

    PasteStackModel pasteStack;
    /// No view shows it, so its changes are not announced.
    PasteStackSyncState stackSync;

    DirectPasteAccessMachine accessMachine;
    LoginItemRegistrationState loginItemState;
    HotkeyRegistrationReport hotkeyStatus;
    bool isRecordingGlobalShortcut = false;

    /// Quarter turns asked for and not yet stored, by clip. One runs at a time for a clip, each from the last one's
    /// file.
    std::map<Uuid, int> pendingQuarterTurns;
    TaskScope rotations;

    std::optional<std::string> toastMessage;
    std::uint64_t toastSequence = 0;
    DelayedCall toastEnd;

    DelayedCall memoryReturn;

    std::shared_ptr<HistoryChange> historyChange;
    std::optional<double> historyChangeProgress;
    /// Copies taken, and text recognised, while the history changed, to be stored once it is done.
    std::vector<ClipItem> heldCaptures;
    std::vector<std::pair<Uuid, std::string>> heldOCRTexts;
    /// Takes over what the change under way leaves, waiting for the worker if it is not yet done. Once.
    std::shared_ptr<std::function<void()>> historyChangeFinish;
    TaskScope historyChanges;
};

}  // namespace quellio
