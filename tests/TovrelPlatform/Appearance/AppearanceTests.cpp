/*
 * Checks that the system's appearance follows its two live sources, an XSettings manager and the
 * desktop portal over D-Bus. The XSettings test runs a real xsettingsd and rewrites its file,
 * while the portal test serves the answers itself and then sends change signals. Both wait for the
 * expected value, since changes arrive through the event loop. The parser is also fed damaged
 * bytes directly.
 */
#include <gmock/gmock.h>

#include <csignal>

#include <QDBusArgument>
#include <QDBusMetaType>

#include "Support/EventLoop.h"
#include "Support/MessageBus.h"
#include "TovrelPlatform/Appearance/DesktopAppearance.h"

namespace quellio {
namespace {

bool becomes(const SystemAppearance& expected) {
    return waitUntil([&] { return SystemAppearance::current() == expected; });
}

// The portal sends a colour as one structure of three doubles, so they are wrapped in a structure
// rather than sent as a list.
QVariant portalColor(double red, double green, double blue) {
    QDBusArgument color;
    color.beginStructure();
    color << red << green << blue;
    color.endStructure();
    return QVariant::fromValue(color);
}

TEST(SystemAppearance, FollowsXSettingsLiveUnlessOverridden) {
    // No manager runs yet, so the defaults must hold here; the count of changes below starts from
    // this state.
    EXPECT_EQ(SystemAppearance::current(), SystemAppearance{});
    int changes = 0;
    const Subscription subscription = SystemAppearance::observe([&] { ++changes; });
    const TemporaryFolder folder;
    // The colour entry stands first so that reading must get past a value of another type to reach
    // the theme name.
    writeFile(folder / "settings", "A/Color (1, 2, 3)\nNet/ThemeName \"Paper-Dark\"\n");
    std::optional<ChildProcess> manager;
    manager.emplace(std::vector<std::string>{"xsettingsd", "-c", folder / "settings"});
    EXPECT_TRUE(becomes({.isDark = true}));

    writeFile(folder / "settings", "Gtk/EnableAnimations 0\nNet/ThemeName \"HighContrast\"\n");
    // xsettingsd reads its file again on SIGHUP; without the signal the rewritten settings would
    // not be announced.
    manager->signal(SIGHUP);
    EXPECT_TRUE(becomes({.increaseContrast = true, .reduceMotion = true}));

    SystemAppearance::setOverride(SystemAppearance{.reduceTransparency = true});
    EXPECT_EQ(SystemAppearance::current(), SystemAppearance{.reduceTransparency = true});
    // One change each for the manager's start, the reload and the override.
    EXPECT_EQ(changes, 3);
    SystemAppearance::setOverride(std::nullopt);
    // With the override lifted first, the manager's end must bring back the defaults, not leave
    // its last values standing.
    manager.reset();
    EXPECT_TRUE(becomes({}));
}

TEST(SystemAppearance, KeepsWhatPrecedesTheDamageInXSettings) {
    using namespace std::string_literals;
    // Byte order 1 means most significant byte first, then come the serial number and the count of
    // settings, here 4294967295. The count must not be trusted for reserving memory or for
    // looping.
    const std::string bigEndianHeader = "\1\0\0\0"s + "\0\0\0\0"s + "\xFF\xFF\xFF\xFF"s;
    const std::string integer = "\0\0\0\1a\0\0\0"s + "\0\0\0\0"s + "\0\0\0\7"s;
    // A string setting named b that claims 4294967295 bytes while four follow. Reading stops there
    // and the integer a = 7 before it is kept.
    const std::string endlessString = "\1\0\0\1b\0\0\0"s + "\0\0\0\0"s + "\xFF\xFF\xFF\xFFtext"s;
    EXPECT_EQ(XSettings::parse(bigEndianHeader + integer + endlessString), (XSettings::Values{{"a", 7}}));
}

TEST(SystemAppearance, FollowsThePortalEvenIfItAnswersLate) {
    const QString path = "/org/freedesktop/portal/desktop";
    const QString group = "org.freedesktop.appearance";
    using Groups = QMap<QString, QVariantMap>;
    qDBusRegisterMetaType<Groups>();
    MessageBus bus;
    // Served from this thread, so the answer cannot come while the constructor waits for it.
    bus.serve("org.freedesktop.portal.Desktop", path, [&](const QDBusMessage&) {
        // In the portal's terms colour scheme 1 prefers dark, and the triple (1, 0, 0) is pure
        // red.
        const Groups groups{{group, {{"color-scheme", 1U}, {"accent-color", portalColor(1, 0, 0)}}}};
        return QVariantList{QVariant::fromValue(groups)};
    });
    SystemAppearance announced;
    const DesktopAppearance desktop(bus.client(), [&] { announced = desktop.read(); });
    EXPECT_TRUE(waitUntil([&] { return announced == SystemAppearance{.isDark = true, .accentColor = Qt::red}; }));

    // Scheme 2 prefers light and a colour outside 0 to 1 means none is set, so both earlier values
    // must be taken back and only the contrast remains.
    const std::pair<QString, QVariant> changes[] = {
        {"color-scheme", 2U}, {"accent-color", portalColor(-1, -1, -1)}, {"contrast", 1U}};
    for (const auto& [key, value] : changes) {
        // SettingChanged carries its value as a D-Bus variant, hence the wrapping in QDBusVariant;
        // a bare value would give the signal another signature.
        bus.sendSignal(path, "org.freedesktop.portal.Settings", "SettingChanged",
                       {group, key, QVariant::fromValue(QDBusVariant(value))});
    }
    EXPECT_TRUE(waitUntil([&] { return announced == SystemAppearance{.increaseContrast = true}; }));
}

}  // namespace
}  // namespace quellio
