#include <gmock/gmock.h>

#include <QLabel>
#include <QListWidget>

#include "Support/DesktopFiles.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Switch.h"
#include "TovrelUI/Settings/SettingsPrivacyTab.h"

namespace quellio {
namespace {

using testing::ElementsAre;

class PrivacyTab : public testing::Test, public ModelFixture {
protected:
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
    EXPECT_EQ(model().settings().shareUsageStatistics, std::nullopt);

    tab.usageStatisticsSwitch().click();
    tab.usageStatisticsSwitch().click();
    EXPECT_EQ(model().settings().shareUsageStatistics, false);
    tab.switchFor(&TovrelSettings::ignoreTransient).click();
    EXPECT_FALSE(model().settings().ignoreTransient);
}

TEST_F(PrivacyTab, AnAddedApplicationIsStoredUnderTheIdentifierThatCaptureGivesItsCopies) {
    const auto file = installApplication("org.example.Notes", "Name=Example Notes\nStartupWMClass=notes-window\n");
    int asked = 0;
    SettingsPrivacyTab tab(model(), [&](QWidget&, auto chosen) {
        ++asked;
        chosen(file);
    });
    tab.show();
    EXPECT_FALSE(tab.emptyList().isHidden());

    tab.addButton().click();
    tab.addButton().click();
    drainEvents();
    EXPECT_EQ(asked, 2);
    EXPECT_THAT(ignored(), ElementsAre("org.example.Notes"));
    EXPECT_EQ(installedApplications::forWindow({.className = "notes-window"})->bundleID, "org.example.Notes");
    ASSERT_EQ(tab.ignoredList().count(), 1);
    EXPECT_EQ(tab.ignoredList().item(0)->text(), "Example Notes");
    EXPECT_TRUE(tab.emptyList().isHidden());
}

TEST_F(PrivacyTab, RemovingTakesEveryCopyOfTheSelectedIdentifierAndClearsTheSelection) {
    model().updateSettings([](TovrelSettings& settings) {
        settings.ignoredAppBundleIDs = {"com.vendor.tool.desktop", "COM.BITWARDEN.DESKTOP", "com.vendor.tool.desktop"};
    });
    SettingsPrivacyTab tab(model());
    tab.show();
    drainEvents();
    ASSERT_EQ(tab.ignoredList().count(), 3);
    EXPECT_EQ(tab.ignoredList().item(0)->text(), "Tool");
    EXPECT_EQ(tab.ignoredList().item(1)->text(), "Bitwarden");
    EXPECT_FALSE(tab.removeButton().isEnabled());

    tab.ignoredList().setCurrentRow(0);
    tab.removeButton().click();
    drainEvents();
    EXPECT_THAT(ignored(), ElementsAre("COM.BITWARDEN.DESKTOP"));
    EXPECT_FALSE(tab.removeButton().isEnabled());
    EXPECT_EQ(tab.ignoredList().currentRow(), -1);
}

TEST_F(PrivacyTab, ABuildWithoutAnAnalyticsServiceOffersNoStatisticsSwitchAndSaysNothingIsSent) {
    SettingsPrivacyTab tab(model());
    tab.show();
    drainEvents();
    EXPECT_TRUE(model().isUsageStatisticsOn()) << "the regional default, which this build has nowhere to act on";
    EXPECT_FALSE(tab.usageStatisticsSwitch().isVisibleTo(&tab));
    ASSERT_TRUE(tab.noAnalyticsServiceNote().isVisibleTo(&tab));
    const auto* note = tab.noAnalyticsServiceNote().findChild<QLabel*>();
    ASSERT_NE(note, nullptr);
    EXPECT_THAT(note->text().toStdString(), testing::HasSubstr("sends no usage statistics"));
    for (const QLabel* label : tab.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->isVisibleTo(&tab) && label->text().startsWith("Sends which features")) << "untrue here";
    }
}

TEST_F(PrivacyTab, ABuildWithoutAPrivacyPageShowsNoLinkToOne) {
    SettingsPrivacyTab tab(model());
    EXPECT_TRUE(tab.privacyLink().isHidden());
}

}  // namespace
}  // namespace quellio
