/*
 * Shows and edits the shortcut that opens the application, its presets and the modifier keys,
 * together with the state of the registration. refresh draws on three sources: the stored
 * shortcuts, the model's registration report and the state of the recording, whose last error the
 * recorder holds. It runs after a notification from either the model or the recorder. Choosing a
 * preset or restoring the defaults writes the settings first and then ends a recording that may be
 * running.
 */
#include "TovrelUI/Settings/SettingsShortcutsTab.h"

#include <QBoxLayout>
#include <QPainter>

#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelCore/Shortcuts/ModifierKeyChoice.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Hotkeys/GlobalHotkeyManager.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Controls/FocusRing.h"
#include "TovrelUI/Kit/Controls/KeyCap.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PopUpButton.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/ShortcutPresetCard.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/Switch.h"
#include "TovrelUI/Kit/Controls/SymbolView.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Settings/ShortcutRecorder.h"

namespace quellio {
namespace {

constexpr qreal kBadgeSymbolSize = 9;

// The common look of the shortcut caps on this tab. The record button starts from it while idle
// and changes the padding and the border.
KeyCapStyle bindingCapStyle() {
    return {.font = Font::monospaced(13),
            .fill = washOf(SystemColors::secondaryLabel, 0.14, 0.14),
            .horizontalPadding = 8,
            .verticalPadding = 3,
            .cornerRadius = 6};
}

// Keeps the order of kAllModifierKeyChoices, so the index a menu reports can be used directly on
// that array.
std::vector<QString> modifierNames() {
    std::vector<QString> names;
    for (const ModifierKeyChoice choice : kAllModifierKeyChoices) names.push_back(settingsText(displayName(choice)));
    return names;
}

// The reverse lookup, used to show a stored choice. A value missing from the array would give its
// size, one past the last menu entry.
int indexOf(ModifierKeyChoice choice) {
    return static_cast<int>(std::ranges::find(kAllModifierKeyChoices, choice) - kAllModifierKeyChoices.begin());
}

}  // namespace

/// The button that shows the shortcut and starts and stops a recording.
class RecordButton : public PushButton {
public:
    // Made without a title; the first refresh supplies it through show.
    RecordButton() : PushButton({}) { setAccessibleName(settingsText("Open Quellio shortcut")); }

    // Switches the button between its two states. While idle the title shows the binding as
    // symbols and the accessible description gives its spoken form; while recording both tell the
    // person that keys are awaited.
    void show(const HotkeyBinding& binding, bool isRecording) {
        // Stored before the rest, because style() reads it whenever the button is measured or
        // painted.
        isRecording_ = isRecording;
        setTitle(isRecording ? settingsText("Press shortcut…") : toQt(shortcutLabel(binding)));
        setAccessibleDescription(isRecording ? settingsText("Recording") : toQt(platformText(binding.spokenString())));
        setToolTip(isRecording ? settingsText("Press your desired shortcut, or press Escape to cancel.")
                               : settingsText("Click to record a new Open Quellio shortcut."));
        // Title and font change with the state. updateGeometry makes the layout ask sizeHint
        // again, and update repaints even when the size comes out the same.
        updateGeometry();
        update();
    }

    // Measures with the same style() that paintLabel draws with, so the cap fits its text in both
    // states.
    QSize sizeHint() const override { return style().sizeFor(title()).toSize(); }

protected:
    void paintLabel(QPainter& painter) override {
        const KeyCapStyle look = style();
        look.paint(painter, rect(), title());
        // The ring takes the cap's own corner radius, so it follows the outline just painted.
        paintFocusRing(painter, *this, rect(), look.cornerRadius);
    }

private:
    // Worked out on each call, so there is no stored look that could lag behind isRecording_. Both
    // states use a padding of 10 by 4 and a radius of 6; font, colours and title make the
    // difference.
    KeyCapStyle style() const {
        if (!isRecording_) {
            KeyCapStyle idle = bindingCapStyle();
            idle.horizontalPadding = 10;
            idle.verticalPadding = 4;
            idle.font = Font::monospaced(13);
            idle.border = washOf(SystemColors::secondaryLabel, 0.24, 0.24);
            return idle;
        }
        return {.font = TextStyle::kCallout.withWeight(FontWeight::medium),
                .color = SystemColors::accent,
                .fill = washOf(SystemColors::accent, 0.22, 0.12),
                .border = SystemColors::accent,
                .horizontalPadding = 10,
                .verticalPadding = 4,
                .cornerRadius = 6};
    }

    bool isRecording_ = false;
};

SettingsShortcutsTab::SettingsShortcutsTab(AppModel& model)
    : model_(model), recorder_(new ShortcutRecorder(model, this)) {
    buildWarning();
    buildPresets();
    buildGlobalShortcuts();
    buildModifiers();
    buildRestore();
    // The recorder and the model are both connected only after the builders and the first refresh,
    // so neither can call refresh while a widget is missing.
    recorder_->onChange = [this] { refresh(); };
    refresh();
    modelObserver_ = model_.observe([this] { refresh(); });
}

SettingsShortcutsTab::~SettingsShortcutsTab() {
    // The tab going away ends a recording; the recorder would, but only after the widgets it tells have gone.
    recorder_->onChange = {};
    // With onChange emptied beforehand, ending the recording cannot call refresh through it.
    recorder_->stop();
}

void SettingsShortcutsTab::buildWarning() {
    warningText_ = Label::paragraph({}, TextStyle::kCaption);
    // model_.onRetryHotkeys is read at the moment of the click, so a handler set after this tab
    // was built is used too.
    retry_ =
        new PushButton(TovrelL10n::retry(), {.size = ControlSize::small}, [this] { callIfSet(model_.onRetryHotkeys); });
    auto* title =
        new Label(settingsText("Shortcut Registration Failed"),
                  {.font = TextStyle::kSubheadline.withWeight(FontWeight::semibold), .color = SystemColors::red});
    // Made directly, not through addSection, and kept as one widget, so refresh can show or hide
    // the warning with its title and button as a whole.
    auto* plate = new SettingsSection;
    plate->addRow(column(
        8, {row(8, {new SymbolView({"exclamationmark.triangle.fill", 12}, SystemColors::red), title, Spacer(), retry_}),
            warningText_}));
    warning_ = plate;
    addWidget(warning_);
}

void SettingsShortcutsTab::buildPresets() {
    auto* badge = new Surface(
        {.fill = washOf(SystemColors::accent, 0.12, 0.12), .cornerRadius = 7},
        padded({6, 2, 6, 2},
               row(0, {new Label(settingsText("Custom"), {.font = TextStyle::kCaption2.withWeight(FontWeight::semibold),
                                                          .color = SystemColors::accent})})));
    // Goes into the section's heading. refresh shows it when the stored shortcuts match none of
    // the presets.
    customBadge_ = badge;
    SettingsSection& section = addSection(settingsText("Shortcut Preset"), badge);
    QBoxLayout* cards = row(10);
    for (const GlobalShortcutPreset preset : kAllGlobalShortcutPresets) {
        auto* card = new ShortcutPresetCard(preset);
        // preset is captured by value, since the loop variable is gone by the time a card is
        // clicked.
        card->onClick = [this, preset] { choosePreset(preset); };
        presetCards_.push_back(card);
        // The equal stretch of 1 gives the cards equal shares of the row's spare width.
        cards->addWidget(card, 1);
    }
    section.addRow(cards);
}

void SettingsShortcutsTab::buildGlobalShortcuts() {
    SettingsSection& section = addSection(settingsText("Global & Navigation Shortcuts"));
    statusSymbol_ = new SymbolView({"checkmark.circle.fill", kBadgeSymbolSize}, SystemColors::green);
    statusText_ = new Label({}, {.font = TextStyle::kCaption2.withWeight(FontWeight::semibold)});
    statusBadge_ = grouped(row(3, {statusSymbol_, statusText_}));
    record_ = new RecordButton;
    // The same button starts a recording and ends it, whereas Cancel only ends one and is visible
    // only while one runs.
    record_->onClick = [this] { recorder_->toggle(); };
    cancel_ = new PushButton(settingsText("Cancel"), {.size = ControlSize::small}, [this] { recorder_->stop(); });
    // One line serves both the instructions during a recording and the recorder's error; refresh
    // picks the text and the colour.
    recorderLine_ = Label::paragraph({}, TextStyle::kCaption);
    section.addRow(column(6, {row(8, {new Label(settingsText("Open Quellio")),
                                      Spacer{8},
                                      {statusBadge_, Qt::AlignVCenter},
                                      {record_, Qt::AlignVCenter},
                                      {cancel_, Qt::AlignVCenter}}),
                              recorderLine_}));
    // The Paste Stack's two global shortcuts, each with its own switch; the stack is switched off in this build.
    stackShortcut_ = new KeyCap({}, bindingCapStyle());
    stackSwitch_ = new Switch(settingsText("Toggle Paste Stack"), ControlSize::small);
    stackSwitch_->onToggle = [this](bool isOn) {
        model_.updateSettings([&](TovrelSettings& settings) { settings.shortcuts.enableStackGlobalShortcut = isOn; });
    };
    pasteAllSwitch_ = new Switch(settingsText("Paste All from Stack"), ControlSize::small);
    pasteAllSwitch_->onToggle = [this](bool isOn) {
        model_.updateSettings(
            [&](TovrelSettings& settings) { settings.shortcuts.enablePasteAllGlobalShortcut = isOn; });
    };
    stackRow_ =
        section.addLabelledRow(settingsText("Toggle Paste Stack"), grouped(row(8, {stackShortcut_, stackSwitch_})));
    // This cap gets its text once, from the fixed binding of GlobalHotkeyManager. The cap of the
    // row above follows the settings and is rewritten by refresh.
    pasteAllRow_ = section.addLabelledRow(
        settingsText("Paste All from Stack"),
        grouped(row(8, {new KeyCap(toQt(shortcutLabel(GlobalHotkeyManager::pasteAllBinding())), bindingCapStyle()),
                        pasteAllSwitch_})));
    // These two caps only display the stored bindings; this tab offers no control that changes
    // them.
    nextPinboard_ = new KeyCap({}, bindingCapStyle());
    previousPinboard_ = new KeyCap({}, bindingCapStyle());
    section.addLabelledRow(settingsText("Next Pinboard"), nextPinboard_);
    section.addLabelledRow(settingsText("Previous Pinboard"), previousPinboard_);
    addFooter(settingsText("Quellio only reserves your Open Quellio shortcut system-wide."));
}

void SettingsShortcutsTab::buildModifiers() {
    SettingsSection& section = addSection(settingsText("Modifier Keys"));
    quickPaste_ = new PopUpButton(modifierNames(), settingsText("Quick Paste (1–9)"));
    // The index is looked up in the array that modifierNames walked, so the two cannot disagree
    // about the order.
    quickPaste_->onChoose = [this](int index) {
        model_.updateSettings(
            [&](TovrelSettings& settings) { settings.shortcuts.quickPasteModifier = kAllModifierKeyChoices[index]; });
    };
    plainText_ = new PopUpButton(modifierNames(), settingsText("Paste as Plain Text"));
    plainText_->onChoose = [this](int index) {
        model_.updateSettings(
            [&](TovrelSettings& settings) { settings.shortcuts.plainTextModifier = kAllModifierKeyChoices[index]; });
    };
    section.addLabelledRow(settingsText("Quick Paste (1–9)"), quickPaste_);
    section.addLabelledRow(settingsText("Paste as Plain Text"), plainText_);
}

void SettingsShortcutsTab::buildRestore() {
    restoreDefaults_ = new PushButton(settingsText("Restore Defaults"), {}, [this] {
        // The reset is called on the shortcuts part alone, so settings outside it keep their
        // values.
        model_.updateSettings([](TovrelSettings& settings) { settings.shortcuts.resetToDefaults(); });
        recorder_->stop();
    });
    addWidget(grouped(row(0, {Spacer(), restoreDefaults_})));
}

void SettingsShortcutsTab::choosePreset(GlobalShortcutPreset preset) {
    model_.updateSettings([&](TovrelSettings& settings) { settings.shortcuts.apply(preset); });
    // A recording left running could take the next key press and replace the preset just chosen.
    recorder_->stop();
}

// Brings every widget in line with the model and the recorder. It reads all of its state afresh,
// so it does not matter which of the two called it.
void SettingsShortcutsTab::refresh() {
    const ShortcutConfig& shortcuts = model_.settings().shortcuts;
    const HotkeyRegistrationReport& report = model_.hotkeyStatus();
    const bool isRecording = model_.isRecordingGlobalShortcut();

    const std::optional<std::string> warning = report.detailedWarningMessage();
    warning_->setVisible(warning.has_value());
    // The text is replaced only while there is a warning. Otherwise the plate is hidden and the
    // old words stay out of sight.
    if (warning) warningText_->setText(toQt(platformText(*warning)));

    const std::optional<GlobalShortcutPreset> active = shortcuts.activeGlobalPreset();
    customBadge_->setVisible(!active);
    // active is an optional, and an empty one compares unequal to any preset. With custom
    // shortcuts the comparison is therefore false for each card, and none is selected.
    for (ShortcutPresetCard* card : presetCards_) card->setSelected(card->preset() == active);

    // Three outcomes are possible: failed, active, or neither. With neither the badge text stays
    // empty, which hides the badge below, so the red that isFailure starts with is not seen.
    QString badge;
    bool isFailure = true;
    // The warning above says why; a status number means nothing here.
    if (report.stavelShortcutFailed()) {
        badge = settingsText("Failed");
    } else if (report.isRegistered(GlobalHotkeyRole::activateStavel)) {
        badge = settingsText("Active");
        isFailure = false;
    }
    statusText_->setText(badge);
    statusText_->setColor(isFailure ? SystemColors::red : SystemColors::green);
    statusSymbol_->setSymbol({isFailure ? "exclamationmark.triangle.fill" : "checkmark.circle.fill", kBadgeSymbolSize},
                             isFailure ? SystemColors::red : SystemColors::green);
    // During a recording the state of the old shortcut gives way to the instructions.
    statusBadge_->setVisible(!badge.isEmpty() && !isRecording);

    record_->show(shortcuts.activateStavel, isRecording);
    cancel_->setVisible(isRecording);
    // An error takes precedence over the instructions, so it is shown even while a recording is
    // still running.
    if (const auto& error = recorder_->error()) {
        recorderLine_->setText(toQt(platformText(*error)));
        recorderLine_->setColor(SystemColors::red);
    } else if (isRecording) {
        recorderLine_->setText(settingsText("Press any combination with ⌘, ⌃, or ⌥ (or F1–F20). Press Esc to cancel."));
        recorderLine_->setColor(SystemColors::secondaryLabel);
    }
    // Tests the same two conditions as the branches above. When neither holds, the line keeps its
    // old text but is hidden.
    recorderLine_->setVisible(recorder_->error() || isRecording);

    // Only the rows depend on allowPasteStack. The widgets inside are updated either way, so they
    // are already right if the rows appear later.
    stackRow_->setVisible(model_.allowPasteStack());
    pasteAllRow_->setVisible(model_.allowPasteStack());
    stackShortcut_->setText(toQt(shortcutLabel(shortcuts.activateStack)));
    stackSwitch_->setChecked(shortcuts.enableStackGlobalShortcut);
    pasteAllSwitch_->setChecked(shortcuts.enablePasteAllGlobalShortcut);
    nextPinboard_->setText(toQt(shortcutLabel(shortcuts.nextPinboard)));
    previousPinboard_->setText(toQt(shortcutLabel(shortcuts.previousPinboard)));
    // A cap's width follows its text, so the layout is asked to measure both again.
    nextPinboard_->updateGeometry();
    previousPinboard_->updateGeometry();
    quickPaste_->setCurrentIndex(indexOf(shortcuts.quickPasteModifier));
    plainText_->setCurrentIndex(indexOf(shortcuts.plainTextModifier));
}

// RecordButton is defined in this source file, and the conversion to its base needs the complete
// type, so the accessor lives here.
PushButton& SettingsShortcutsTab::recordButton() const {
    return *record_;
}

// The preset must be one of kAllGlobalShortcutPresets, for which buildPresets made the cards; the
// search result is not compared with the end. The first star gives the stored pointer, the second
// the card.
PressButton& SettingsShortcutsTab::presetCard(GlobalShortcutPreset preset) const {
    return **std::ranges::find(presetCards_, preset, &ShortcutPresetCard::preset);
}

bool SettingsShortcutsTab::isPresetSelected(GlobalShortcutPreset preset) const {
    return (*std::ranges::find(presetCards_, preset, &ShortcutPresetCard::preset))->isSelected();
}

QString SettingsShortcutsTab::statusBadgeText() const {
    // Tests whether the badge itself was hidden, so the answer does not depend on the window being
    // open. During a recording it is empty, even for a registered shortcut.
    return statusBadge_->isHidden() ? QString() : statusText_->text();
}

QString SettingsShortcutsTab::warningText() const {
    return warningText_->text();
}

QString SettingsShortcutsTab::recorderLine() const {
    // The hidden label may still hold the words of an earlier recording, so its visibility decides
    // whether they count.
    return recorderLine_->isHidden() ? QString() : recorderLine_->text();
}

}  // namespace quellio
