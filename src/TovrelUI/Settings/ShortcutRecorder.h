#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>

#include "TovrelCore/Base/Signal.h"

class QKeyEvent;
class QWindow;

namespace quellio {

class AppModel;
class KeyboardGrab;
class OutsideClickMonitor;

/// Records the shortcut that opens the panel. While it listens, the model's recording flag is on (so the shell keeps
/// every global hot key unregistered), it holds the keyboard, and every key pressed comes here and goes no further:
/// Tab, Space, Return and Escape included, and combinations that another program grabs. It stops on an accepted key,
/// Escape alone, `stop()`, its own end, the application losing the keyboard, any window of ours losing it or closing,
/// and a click outside our windows. Main thread only.
class ShortcutRecorder : public QObject {
public:
    explicit ShortcutRecorder(AppModel& model, QObject* parent = nullptr);
    ~ShortcutRecorder() override;

    bool isRecording() const;
    /// The last rejection, until the next start or stop.
    const std::optional<std::string>& error() const { return error_; }
    /// After a start, a stop and a rejection.
    std::function<void()> onChange;

    void start();
    /// The stop steps: no key is taken, and there is no announcement.
    void stop();
    void toggle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeKeyMonitor();
    void holdKeyboard(QWindow& window);
    void handleRecordedKeyDown(const QKeyEvent& event);
    void changed();

    AppModel& model_;
    bool isMonitoring_ = false;
    std::optional<std::string> error_;
    Subscription modelObserver_;
    QMetaObject::Connection focusObserver_;
    QMetaObject::Connection activationObserver_;
    std::unique_ptr<KeyboardGrab> keyboardGrab_;
    std::unique_ptr<OutsideClickMonitor> outsideClicks_;
};

}  // namespace quellio
