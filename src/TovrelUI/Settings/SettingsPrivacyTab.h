#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Settings/TovrelSettings.h"
#include "TovrelPlatform/Applications/ApplicationInfo.h"
#include "TovrelUI/Settings/SettingSwitches.h"
#include "TovrelUI/Settings/SettingsForm.h"

class QListWidget;

namespace quellio {

class AppModel;
class PushButton;
class Switch;

/// What capture leaves out: hidden and temporary items, copies from other devices and from the applications on the
/// ignore list; and the choice about usage statistics. Showing the tab stores nothing. Main thread only.
class SettingsPrivacyTab : public SettingsForm {
public:
    /// Asks the person for one of the installed applications and hands it on, or nothing when they cancel.
    using ApplicationChooserPanel =
        std::function<void(QWidget& parent, std::function<void(std::optional<ApplicationInfo>)> chosen)>;

    explicit SettingsPrivacyTab(AppModel& model, ApplicationChooserPanel chooseApplication = {});

    /// The name shown for an identifier: the installed application's, else a known one, else one made from it.
    static QString displayName(const std::string& bundleID);

    /// Adds the application under the identifier that capture gives its copies, and brings its row into view.
    void addIgnoredApplication(const ApplicationInfo& application);

    // For tests.
    Switch& switchFor(bool TovrelSettings::*field) const { return switches_[field]; }
    Switch& usageStatisticsSwitch() const { return *usage_; }
    QListWidget& ignoredList() const { return *list_; }
    QWidget& emptyList() const { return *empty_; }
    PushButton& addButton() const { return *add_; }
    PushButton& removeButton() const { return *remove_; }
    QWidget& privacyLink() const { return *link_; }
    QWidget& noAnalyticsServiceNote() const { return *noService_; }

private:
    void buildCaptureFilters();
    void buildIgnoredApplications();
    void buildUsageStatistics();
    void refresh();
    void removeSelected();

    AppModel& model_;
    ApplicationChooserPanel chooseApplication_;
    SettingSwitches switches_;
    QListWidget* list_ = nullptr;
    QWidget* empty_ = nullptr;
    PushButton* add_ = nullptr;
    PushButton* remove_ = nullptr;
    Switch* usage_ = nullptr;
    QWidget* link_ = nullptr;
    QWidget* noService_ = nullptr;
    std::vector<std::string> shownIdentifiers_;
    std::optional<std::string> selectedIgnoredBundleID_;
    Subscription modelObserver_;
};

}  // namespace quellio
