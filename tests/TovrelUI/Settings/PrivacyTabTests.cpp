/*
 * Checks the privacy tab against the model's settings: the list of ignored applications, the
 * statistics switch and the notes shown in its place. Where a test adds an application, it hands
 * the tab a function that answers at once instead of opening a chooser. The real chooser has its
 * own test, driven by key presses. Applications are made known beforehand through installed
 * desktop entries, from which names and identifiers are then looked up.
 */
#include <gmock/gmock.h>

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "Support/Core/Wait.h"
#include "Support/DesktopFiles.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Switch.h"
#include "TovrelUI/Kit/Controls/TextField.h"
#include "TovrelUI/Settings/ApplicationChooser.h"
#include "TovrelUI/Settings/SettingsPrivacyTab.h"

namespace quellio {
namespace {

using testing::ElementsAre;

class PrivacyTab : public testing::Test, public ModelFixture {
protected:
    // The list is emptied before the hook is set, so this write is not counted and settingsWrites
    // starts each test at 0. Tests that need entries add their own.
    PrivacyTab() {
        model().updateSettings([](TovrelSettings& settings) { settings.ignoredAppBundleIDs = {}; });
        model().onSettingsChanged = [this] { ++settingsWrites; };
    }

    std::vector<std::string> ignored() { return model().settings().ignoredAppBundleIDs; }

    int settingsWrites = 0;
};

TEST_F(PrivacyTab, ShowingTheTabStoresNoStatisticsChoiceAndOnlyAFlipDoes) {
    model().setRegionCode("DE");
    SettingsPrivacyTab tab(model());
    tab.show();
    drainEvents();
    EXPECT_FALSE(tab.usageStatisticsSwitch().isChecked());
    EXPECT_EQ(settingsWrites, 0);
    // An empty optional means that no choice was made, which is not the same as a stored false.
    // Showing the tab must not turn one into the other.
    EXPECT_EQ(model().settings().shareUsageStatistics, std::nullopt);

    // Two clicks go from off to on and back to off. The switch looks as it did at first, but the
    // setting now holds false instead of nothing.
    tab.usageStatisticsSwitch().click();
    tab.usageStatisticsSwitch().click();
    EXPECT_EQ(model().settings().shareUsageStatistics, false);
    tab.switchFor(&TovrelSettings::ignoreTransient).click();
    EXPECT_FALSE(model().settings().ignoreTransient);
}

TEST_F(PrivacyTab, AnAddedApplicationIsStoredUnderTheIdentifierThatCaptureGivesItsCopies) {
    // Identifier, name and window class all differ, so the checks below can tell which of them is
    // stored, shown and matched.
    const auto file = installApplication("org.example.Notes", "Name=Example Notes\nStartupWMClass=notes-window\n");
    int asked = 0;
    SettingsPrivacyTab tab(model(), [&](QWidget&, auto chosen) {
        ++asked;
        chosen(installedApplications::fromDesktopFile(file));
    });
    tab.show();
    EXPECT_FALSE(tab.emptyList().isHidden());

    // The same application is chosen twice. Both clicks ask, but the second must not store a
    // duplicate.
    tab.addButton().click();
    tab.addButton().click();
    drainEvents();
    EXPECT_EQ(asked, 2);
    EXPECT_THAT(ignored(), ElementsAre("org.example.Notes"));
    // Looking the application up by its window class must give the identifier that the tab stored,
    // or its copies would not match the ignored entry.
    EXPECT_EQ(installedApplications::forWindow({.className = "notes-window"})->bundleID, "org.example.Notes");
    ASSERT_EQ(tab.ignoredList().count(), 1);
    EXPECT_EQ(tab.ignoredList().item(0)->text(), "Example Notes");
    EXPECT_TRUE(tab.emptyList().isHidden());
}

TEST(ApplicationChooserPanel, OffersTheInstalledApplicationsByNameAndFindsOneAsItIsTyped) {
    installApplication("org.chooser.Writer", "Name=Plain Writer\nIcon=accessories-text-editor\n");
    installApplication("org.chooser.Mail", "Name=Example Mail\n");
    installApplication("org.chooser.hidden", "Name=Helper\nNoDisplay=true\n");
    QWidget parent;
    parent.show();
    // Each call of the callback adds one answer, and a cancel is kept as an empty one.
    std::vector<std::optional<ApplicationInfo>> answers;
    ApplicationChooser* chooser = ApplicationChooser::open(parent, [&](auto chosen) { answers.push_back(chosen); });
    ASSERT_TRUE(waitUntil([&] { return chooser->searchField().hasFocus(); }));
    const auto rows = [&] {
        std::vector<std::string> names;
        for (int row = 0; row < chooser->list().count(); ++row) {
            names.push_back(chooser->list().item(row)->text().toStdString());
        }
        return names;
    };
    // A superset leaves room for applications that this test did not install.
    EXPECT_THAT(rows(), testing::IsSupersetOf({"Example Mail", "Plain Writer"}));
    EXPECT_THAT(rows(), testing::Not(testing::Contains("Helper"))) << "a launcher shows no such entry";
    EXPECT_THAT(rows(), testing::Not(testing::Contains(testing::HasSubstr(".desktop"))));
    EXPECT_FALSE(chooser->list().item(0)->icon().isNull());

    // The search ignores case, so "WRIT" finds "Plain Writer".
    QTest::keyClicks(&chooser->searchField(), "WRIT");
    EXPECT_THAT(rows(), ElementsAre("Plain Writer"));
    // These letters are added to the earlier ones. The field now holds "WRITzz", which matches
    // nothing, and with no row left there is nothing to add.
    QTest::keyClicks(&chooser->searchField(), "zz");
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(chooser->addButton().isEnabled());
    chooser->searchField().clear();
    // Neither name contains this word, so the match comes from identifiers such as
    // org.chooser.Mail. The hidden entry stays out although its identifier matches too.
    QTest::keyClicks(&chooser->searchField(), "CHOOSER");
    EXPECT_THAT(rows(), ElementsAre("Example Mail", "Plain Writer")) << "the identifier is searched too";
    // The keys go to the search field but act on the list. Down moves from "Example Mail" to the
    // second row, and Return chooses "Plain Writer".
    QTest::keyClick(&chooser->searchField(), Qt::Key_Down);
    QTest::keyClick(&chooser->searchField(), Qt::Key_Return);
    drainEvents();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->bundleID, "org.chooser.Writer");

    ApplicationChooser* again = ApplicationChooser::open(parent, [&](auto chosen) { answers.push_back(chosen); });
    ASSERT_TRUE(waitUntil([&] { return again->searchField().hasFocus(); }));
    // Escape must still call the callback, with an empty value, so whoever opened the chooser
    // learns that it ended.
    QTest::keyClick(&again->searchField(), Qt::Key_Escape);
    drainEvents();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1]) << "a cancel chooses nothing";
}

TEST_F(PrivacyTab, AnAddedApplicationComesIntoViewAtTheEndOfALongList) {
    model().updateSettings([](TovrelSettings& settings) {
        for (int index = 0; index < 20; ++index)
            settings.ignoredAppBundleIDs.push_back("org.example.App" + std::to_string(index));
    });
    installApplication("org.example.Zither", "Name=Zither\n");
    SettingsPrivacyTab tab(
        model(), [&](QWidget&, auto chosen) { chosen(installedApplications::withBundleID("org.example.Zither")); });
    tab.resize(560, 600);
    tab.show();
    drainEvents();
    tab.addButton().click();
    drainEvents();
    QListWidget& list = tab.ignoredList();
    // Twenty entries fill rows 0 to 19, so the added one is row 20.
    ASSERT_EQ(list.count(), 21);
    // The rectangle is in viewport coordinates, so it lies inside the viewport only if the list
    // has scrolled far enough to show the whole row.
    const QRect row = list.visualItemRect(list.item(20));
    EXPECT_TRUE(list.viewport()->rect().contains(row)) << "the new row stands below the list's edge";
    EXPECT_FALSE(tab.removeButton().isEnabled()) << "the selection stays as it was";
}

TEST_F(PrivacyTab, RemovingTakesEveryCopyOfTheSelectedIdentifierAndClearsTheSelection) {
    model().updateSettings([](TovrelSettings& settings) {
        // Written straight into the settings, the repeated identifier is kept, and the list shows
        // a row for each copy.
        settings.ignoredAppBundleIDs = {"com.vendor.tool.desktop", "COM.BITWARDEN.DESKTOP", "com.vendor.tool.desktop"};
    });
    SettingsPrivacyTab tab(model());
    tab.show();
    drainEvents();
    ASSERT_EQ(tab.ignoredList().count(), 3);
    // The name shown leaves out the final "desktop" part: com.vendor.tool.desktop reads "Tool",
    // and the entry in capitals reads "Bitwarden".
    EXPECT_EQ(tab.ignoredList().item(0)->text(), "Tool");
    EXPECT_EQ(tab.ignoredList().item(1)->text(), "Bitwarden");
    EXPECT_FALSE(tab.removeButton().isEnabled());

    // Only row 0 is selected, yet row 2 holds the same identifier and must go with it.
    tab.ignoredList().setCurrentRow(0);
    tab.removeButton().click();
    drainEvents();
    EXPECT_THAT(ignored(), ElementsAre("COM.BITWARDEN.DESKTOP"));
    EXPECT_FALSE(tab.removeButton().isEnabled());
    // Qt gives -1 when there is no current row. If the selection moved to a neighbour instead,
    // another click on the remove button would delete that one too.
    EXPECT_EQ(tab.ignoredList().currentRow(), -1);
}

TEST_F(PrivacyTab, ABuildWithoutAnAnalyticsServiceOffersNoStatisticsSwitchAndSaysNothingIsSent) {
    SettingsPrivacyTab tab(model());
    tab.show();
    drainEvents();
    EXPECT_TRUE(model().isUsageStatisticsOn()) << "the regional default, which this build has nowhere to act on";
    // isVisibleTo asks whether the widget would show whenever the tab does, so the answer does not
    // depend on the tab's own window.
    EXPECT_FALSE(tab.usageStatisticsSwitch().isVisibleTo(&tab));
    ASSERT_TRUE(tab.noAnalyticsServiceNote().isVisibleTo(&tab));
    const auto* note = tab.noAnalyticsServiceNote().findChild<QLabel*>();
    ASSERT_NE(note, nullptr);
    EXPECT_THAT(note->text().toStdString(), testing::HasSubstr("sends no usage statistics"));
    // A label with the usual explanation may exist, but it must not be visible.
    for (const QLabel* label : tab.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->isVisibleTo(&tab) && label->text().startsWith("Sends which features")) << "untrue here";
    }
}

TEST_F(PrivacyTab, ABuildWithoutAPrivacyPageShowsNoLinkToOne) {
    SettingsPrivacyTab tab(model());
    // The tab is never shown here. isHidden still tells a link that was hidden on purpose from one
    // that merely waits for its parent, while isVisible would be false for both.
    EXPECT_TRUE(tab.privacyLink().isHidden());
}

}  // namespace
}  // namespace quellio
