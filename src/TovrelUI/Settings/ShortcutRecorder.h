#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>

#include "TovrelCore/Base/Signal.h"

class QKeyEvent;
class QWindow;

namespace quellio {

class AppModel;

/// Records the shortcut that opens the panel. While it listens, the model's recording flag is on (so the shell keeps
/// every global hot key unregistered) and every key pressed in our windows comes here and goes no further: Tab, Space,
/// Return and Escape included. It stops on an accepted key, Escape alone, `stop()`, its own end, the application losing
/// the keyboard and any window of ours losing it or closing. Main thread only.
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
    void handleRecordedKeyDown(const QKeyEvent& event);
    void changed();

    AppModel& model_;
    bool isMonitoring_ = false;
    std::optional<std::string> error_;
    Subscription modelObserver_;
    QMetaObject::Connection focusObserver_;
    QMetaObject::Connection activationObserver_;
};

}  // namespace quellio
