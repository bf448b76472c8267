/*
 * Turns a wake from sleep and a request to terminate into callbacks on the event loop. Wakes
 * arrive as a D-Bus signal. A termination signal takes a detour: its handler bumps an eventfd,
 * whose notifier then drains it and sends to the observers. The application object must exist
 * first, as it owns the notifier.
 */
#include "TovrelPlatform/Session/SessionEvents.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <csignal>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "TovrelPlatform/Freedesktop/DBusSignal.h"

namespace quellio::sessionEvents {
namespace {

constexpr DBusMember kPrepareForSleep{"org.freedesktop.login1", "/org/freedesktop/login1",
                                      "org.freedesktop.login1.Manager", "PrepareForSleep"};

/// A signal handler may do next to nothing, so it only wakes the event loop through this. Open until the process ends.
int terminationEvent = -1;

void noteTerminationSignal(int) {
    // The handler may interrupt code that is about to read `errno`, which the write can change.
    const int interruptedError = errno;
    eventfd_write(terminationEvent, 1);
    errno = interruptedError;
}

void catchTerminationSignals(const Signal<>& requested) {
    terminationEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The signals then keep their earlier action, and the next observer tries again.
    if (terminationEvent < 0) return;
    auto* notifier = new QSocketNotifier(terminationEvent, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [&requested] {
        eventfd_t count = 0;
        // Reading resets the counter, so two signals before the loop runs give one send.
        if (eventfd_read(terminationEvent, &count) == 0) requested.send();
    });

    struct sigaction action {};
    action.sa_handler = noteTerminationSignal;
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace

Subscription observeWake(std::function<void()> onWake) {
    return Subscription(std::make_shared<DBusSignal>(QDBusConnection::systemBus(), kPrepareForSleep,
                                                     [onWake = std::move(onWake)](const QVariantList& arguments) {
                                                         // True comes before sleep, false after it.
                                                         const bool isGoingToSleep = arguments.value(0).toBool();
                                                         if (!isGoingToSleep) onWake();
                                                     }));
}

Subscription observeTerminationRequest(std::function<void()> onRequest) {
    // Static, because the notifier keeps a reference to it.
    static Signal<> requested;
    if (terminationEvent < 0) catchTerminationSignals(requested);
    return requested.connect(std::move(onRequest));
}

}  // namespace quellio::sessionEvents
