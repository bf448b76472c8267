// The entry point of every test program that needs Qt. It cuts the tests off from the person's own desktop: they get a
// temporary home, no session bus and an X server of their own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "Support/Core/TemporaryFolder.h"
#include "Support/EventLoop.h"
#include "Support/XServer.h"

namespace quellio {
namespace {

void isolateEnvironment(const TemporaryFolder& home) {
    const std::pair<const char*, const char*> folders[] = {{"XDG_CONFIG_HOME", ".config"},
                                                           {"XDG_DATA_HOME", ".local/share"},
                                                           {"XDG_STATE_HOME", ".local/state"},
                                                           {"XDG_CACHE_HOME", ".cache"},
                                                           {"XDG_RUNTIME_DIR", "run"}};
    setenv("HOME", home.path().c_str(), 1);
    for (const auto& [variable, name] : folders) {
        std::filesystem::create_directories(home / name);
        std::filesystem::permissions(home / name, std::filesystem::perms::owner_all);
        setenv(variable, (home / name).c_str(), 1);
    }
    for (const char* variable : {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "SESSION_MANAGER",
                                 "QT_SCALE_FACTOR", "QT_QPA_PLATFORMTHEME", "QT_IM_MODULE", "LANGUAGE"}) {
        unsetenv(variable);
    }
    // Left unset, the address would make the D-Bus library start a bus by itself.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_XCB_GL_INTEGRATION", "none", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
}

}  // namespace
}  // namespace quellio

int main(int argc, char** argv) {
    using namespace quellio;
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    const TemporaryFolder home;
    isolateEnvironment(home);
    const XServer server;
    setenv("DISPLAY", server.display().c_str(), 1);

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    setWorkWhileWaiting(drainEvents);
    const int result = RUN_ALL_TESTS();
    setWorkWhileWaiting(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // Qt's threads are detached, so the X connection's reader may still be ending when the leak check at exit stops
    // every thread, and that can crash the checker. Here each thread is still waiting where it stays, and a check made
    // now is the last one.
    __lsan_do_leak_check();
#endif
    return result;
}
