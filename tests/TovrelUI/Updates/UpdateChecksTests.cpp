/*
 * Checks the rules that UpdateChecks keeps between the app and an updater, with a recorder in the
 * updater's place. Calls going down to the updater are written into a list, whose order is part of
 * what is checked. Starting the updater hands over a set of events, and a test calls these to play
 * the updater's notices coming back up. They exist only after a start, so tests launch with checks
 * turned on before they use them.
 */
#include <gmock/gmock.h>

#include "TovrelUI/Updates/UpdateChecks.h"

namespace quellio {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// An updater that writes down what it is asked, and keeps the events so that a test can play its notices.
struct RecordedUpdater {
    std::vector<std::string> calls;
    std::optional<UpdateReminderEvents> events;

    // The functions hold a pointer to this recorder, so it has to stay in place and outlive each
    // call made through the platform.
    UpdaterPlatform platform() {
        return {.start =
                    [this](UpdateReminderEvents given) {
                        calls.push_back("start");
                        events = std::move(given);
                    },
                .setAutomaticChecks = [this](bool isOn) { calls.push_back(isOn ? "auto on" : "auto off"); },
                .checkNow = [this] { calls.push_back("check"); }};
    }
};

TEST(UpdateChecks, TheUpdaterStartsOnlyWhenAskedForAndOnce) {
    RecordedUpdater updater;
    UpdateChecks checks(updater.platform());
    checks.settingsDidChange(true);  // before launch: not recorded
    checks.appDidLaunch(false);
    EXPECT_THAT(updater.calls, IsEmpty());

    checks.settingsDidChange(true);
    checks.settingsDidChange(true);
    checks.settingsDidChange(false);
    checks.checkNow();
    // Three changes of the setting leave two records, because repeating "on" tells the updater
    // nothing new. The check at the end does not start it a second time.
    EXPECT_THAT(updater.calls, ElementsAre("start", "auto on", "auto off", "check"));

    RecordedUpdater asked;
    UpdateChecks checksAsked(asked.platform());
    checksAsked.appDidLaunch(false);
    checksAsked.checkNow();
    checksAsked.appDidLaunch(true);
    // Asking for a check starts the updater even with automatic checks off. It is told "auto off"
    // before the check, and the later launch with checks on adds just "auto on".
    EXPECT_THAT(asked.calls, ElementsAre("start", "auto off", "check", "auto on"));

    // Without a platform there is nothing to start, and the calls must simply do nothing.
    UpdateChecks unavailable(std::nullopt);
    unavailable.appDidLaunch(true);
    unavailable.checkNow();
    EXPECT_FALSE(unavailable.isAvailable());
    EXPECT_TRUE(checks.isAvailable());
}

TEST(UpdateChecks, TheReminderIsShownOnlyForBackgroundUpdatesWhileTheStatusItemIsThere) {
    RecordedUpdater updater;
    UpdateChecks checks(updater.platform());
    bool hasStatusItem = true;
    int changes = 0;
    checks.canShowReminder = [&] { return hasStatusItem; };
    checks.reminderDidChange = [&] { ++changes; };
    checks.appDidLaunch(true);
    const UpdateReminderEvents& events = *updater.events;

    // False stands for an update found in the background, true for one that the person asked for;
    // the latter gets no reminder.
    EXPECT_TRUE(events.appShowsReminder(false));
    EXPECT_FALSE(events.appShowsReminder(true));
    events.updateWillBeShown(false);
    events.updateWillBeShown(false);
    EXPECT_TRUE(checks.showsUpdateReminder());
    EXPECT_EQ(changes, 1);

    // Hiding the status item hands the pending update to the updater's own window.
    hasStatusItem = false;
    EXPECT_FALSE(events.appShowsReminder(false));
    // The setting was on already, so this call is there to make the checks look again. With a
    // reminder pending and no place to show it, they ask the updater to check.
    checks.settingsDidChange(true);
    EXPECT_EQ(updater.calls.back(), "check");

    events.updateWillBeShown(true);
    EXPECT_FALSE(checks.showsUpdateReminder());
    events.updateWillBeShown(false);
    events.updateNeedsNoReminder();
    events.updateNeedsNoReminder();
    EXPECT_FALSE(checks.showsUpdateReminder());
    // The count goes from 1 to 4: cleared, raised again, cleared again. The second notice that no
    // reminder is needed changes nothing and is not counted.
    EXPECT_EQ(changes, 4);
}

TEST(UpdateChecks, TheUpdaterMayOutliveTheChecks) {
    RecordedUpdater updater;
    {
        UpdateChecks checks(updater.platform());
        checks.canShowReminder = [] { return true; };
        checks.appDidLaunch(true);
    }
    // The recorder still holds the events after the checks are destroyed. Calling them must not
    // reach the dead object: the question is answered with false, although canShowReminder had
    // said true, and the notices do nothing.
    const UpdateReminderEvents& events = *updater.events;
    EXPECT_FALSE(events.appShowsReminder(false));
    events.updateWillBeShown(false);
    events.updateNeedsNoReminder();
}

}  // namespace
}  // namespace quellio
