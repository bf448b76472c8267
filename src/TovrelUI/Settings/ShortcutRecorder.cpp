#include "TovrelUI/Settings/ShortcutRecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include "TovrelCore/Shortcuts/HotkeyRecorderValidator.h"
#include "TovrelPlatform/Keys/KeyPress.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Windows/KeyboardGrab.h"
#include "TovrelPlatform/Windows/OutsideClickMonitor.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/VoiceOverAnnouncer.h"

namespace quellio {
namespace {

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

void announce(std::string_view message) {
    VoiceOverAnnouncer::announce(toQt(platformText(message)));
}

}  // namespace

ShortcutRecorder::ShortcutRecorder(AppModel& model, QObject* parent) : QObject(parent), model_(model) {
    // Whatever ends a recording, the shell at quitting among them, takes the monitor with it.
    modelObserver_ = model_.observe([this] {
        if (!model_.isRecordingGlobalShortcut() && isMonitoring_) {
            removeKeyMonitor();
            changed();
        }
    });
}

ShortcutRecorder::~ShortcutRecorder() {
    stop();
}

bool ShortcutRecorder::isRecording() const {
    return model_.isRecordingGlobalShortcut();
}

void ShortcutRecorder::start() {
    if (model_.isRecordingGlobalShortcut()) return;
    error_.reset();
    model_.beginGlobalShortcutRecording();
    removeKeyMonitor();
    qApp->installEventFilter(this);
    isMonitoring_ = true;
    // Keys reach us only while one of our windows has the keyboard, so the recording ends when none has it.
    // A recording started before our window got the keyboard waits for it.
    QWindow* keyWindow = QGuiApplication::focusWindow();
    if (keyWindow) holdKeyboard(*keyWindow);
    focusObserver_ = connect(qApp, &QGuiApplication::focusWindowChanged, this,
                             [this, keyWindow = QPointer<QWindow>(keyWindow)](QWindow* now) mutable {
                                 if (!keyWindow && now) {
                                     keyWindow = now;
                                     holdKeyboard(*now);
                                 } else if (now != keyWindow) {
                                     stop();
                                 }
                             });
    activationObserver_ =
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive) stop();
        });
    // Holding the keyboard, we would not lose it to a click elsewhere.
    outsideClicks_ = std::make_unique<OutsideClickMonitor>([this] { stop(); });
    announce("Recording Open Quellio shortcut. Press your new combination, or Escape to cancel.");
    changed();
}

void ShortcutRecorder::stop() {
    const bool wasActive = isMonitoring_ || error_ || model_.isRecordingGlobalShortcut();
    removeKeyMonitor();
    error_.reset();
    model_.endGlobalShortcutRecording();
    if (wasActive) changed();
}

void ShortcutRecorder::toggle() {
    if (model_.isRecordingGlobalShortcut()) {
        stop();
    } else {
        start();
    }
}

void ShortcutRecorder::removeKeyMonitor() {
    if (!isMonitoring_) return;
    isMonitoring_ = false;
    qApp->removeEventFilter(this);
    disconnect(focusObserver_);
    disconnect(activationObserver_);
    keyboardGrab_.reset();
    outsideClicks_.reset();
}

void ShortcutRecorder::holdKeyboard(QWindow& window) {
    // Otherwise a combination that the window manager or another program grabs would never reach us.
    keyboardGrab_ = std::make_unique<KeyboardGrab>(window, [this] {
        // Keys still come, but not those that the other program grabs: the person is told, and may try again.
        error_ = "Another program holds the keyboard, so a combination that it uses cannot be recorded now.";
        announce(*error_);
        changed();
    });
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event) {
    // Only what is addressed to a window: a key is sent to the focused widget and then perhaps to its parents.
    const bool isToWidget = watched->isWidgetType();
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken, so that no shortcut of any window fires; the key press follows.
            event->accept();
            return isToWidget;
        case QEvent::KeyPress:
            if (!isToWidget) return false;
            if (model_.isRecordingGlobalShortcut()) handleRecordedKeyDown(static_cast<const QKeyEvent&>(*event));
            return true;
        case QEvent::KeyRelease: return isToWidget;
        default: return false;
    }
}

void ShortcutRecorder::handleRecordedKeyDown(const QKeyEvent& event) {
    const KeyPress press = KeyPress::from(event);
    if (press.isRepeat) return;
    const std::optional<std::string_view> characters =
        press.charactersIgnoringModifiers.empty() ? std::nullopt
                                                  : std::optional<std::string_view>(press.charactersIgnoringModifiers);
    // With no conflicts, any combination that the rules allow is taken, the current one included.
    const HotkeyRecordingOutcome outcome =
        HotkeyRecorderValidator::evaluate(press.keyCode, press.modifiers, characters);
    std::visit(Overloaded{
                   [&](const hotkeyRecording::Accepted& accepted) {
                       model_.updateSettings(
                           [&](TovrelSettings& settings) { settings.shortcuts.activateStavel = accepted.binding; });
                       stop();
                       announce("Open Quellio shortcut set to " + accepted.binding.spokenString() + ".");
                   },
                   [&](const hotkeyRecording::Cancelled&) {
                       stop();
                       announce("Shortcut recording cancelled.");
                   },
                   [&](const hotkeyRecording::Rejected& rejected) {
                       error_ = rejected.message;
                       announce(rejected.message);
                       changed();
                   },
                   [](const hotkeyRecording::IgnoredModifierOnly&) {},
               },
               outcome);
}

void ShortcutRecorder::changed() {
    if (const auto notify = onChange) notify();
}

}  // namespace quellio
