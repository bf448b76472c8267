#pragma once

#include <vector>

#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Shortcuts/GlobalShortcutPreset.h"
#include "TovrelUI/Settings/SettingsForm.h"

namespace quellio {

class AppModel;
class KeyCap;
class Label;
class PopUpButton;
class ShortcutPresetCard;
class PressButton;
class PushButton;
class RecordButton;
class ShortcutRecorder;
class Switch;
class SymbolView;

/// The global shortcut's presets and its recorder, whether it is registered, the panel's pinboard shortcuts, the
/// modifier keys and Restore Defaults. Every choice is one settings write. Made afresh each time the tab is shown; a
/// recording ends when it goes. Main thread only.
class SettingsShortcutsTab : public SettingsForm {
public:
    explicit SettingsShortcutsTab(AppModel& model);
    ~SettingsShortcutsTab() override;

    // For tests.
    ShortcutRecorder& recorder() const { return *recorder_; }
    PushButton& recordButton() const;
    PushButton& cancelButton() const { return *cancel_; }
    PushButton& retryButton() const { return *retry_; }
    PushButton& restoreDefaultsButton() const { return *restoreDefaults_; }
    PressButton& presetCard(GlobalShortcutPreset preset) const;
    bool isPresetSelected(GlobalShortcutPreset preset) const;
    QWidget& warningSection() const { return *warning_; }
    QString warningText() const;
    QWidget& customBadge() const { return *customBadge_; }
    /// The badge's text, empty when there is none.
    QString statusBadgeText() const;
    /// The hint or the error under the record button, empty when neither shows.
    QString recorderLine() const;
    PopUpButton& quickPastePicker() const { return *quickPaste_; }
    /// The Paste Stack's two global shortcuts, shown only while the stack is allowed.
    QWidget& stackShortcutRow() const { return *stackRow_; }
    Switch& stackShortcutSwitch() const { return *stackSwitch_; }

private:
    void buildWarning();
    void buildPresets();
    void buildGlobalShortcuts();
    void buildModifiers();
    void buildRestore();
    void refresh();
    void choosePreset(GlobalShortcutPreset preset);

    AppModel& model_;
    ShortcutRecorder* recorder_;
    QWidget* warning_ = nullptr;
    Label* warningText_ = nullptr;
    PushButton* retry_ = nullptr;
    QWidget* customBadge_ = nullptr;
    std::vector<ShortcutPresetCard*> presetCards_;
    QWidget* statusBadge_ = nullptr;
    SymbolView* statusSymbol_ = nullptr;
    Label* statusText_ = nullptr;
    RecordButton* record_ = nullptr;
    PushButton* cancel_ = nullptr;
    Label* recorderLine_ = nullptr;
    QWidget* stackRow_ = nullptr;
    QWidget* pasteAllRow_ = nullptr;
    KeyCap* stackShortcut_ = nullptr;
    Switch* stackSwitch_ = nullptr;
    Switch* pasteAllSwitch_ = nullptr;
    KeyCap* nextPinboard_ = nullptr;
    KeyCap* previousPinboard_ = nullptr;
    PopUpButton* quickPaste_ = nullptr;
    PopUpButton* plainText_ = nullptr;
    PushButton* restoreDefaults_ = nullptr;
    Subscription modelObserver_;
};

}  // namespace quellio
