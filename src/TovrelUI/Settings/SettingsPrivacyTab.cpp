/*
 * Builds the capture filters, the ignore list and the usage statistics choice, then keeps them in
 * line with the model through refresh. The ignore list is stored as bundle identifiers;
 * shownIdentifiers_ is the copy the list widget was last filled from, in the same order, so a row
 * number and an identifier convert into each other. The selection is held as an identifier, which
 * lets it outlast a rebuild of the rows. Adding and removing write to the model, and refresh then
 * rebuilds the rows from it.
 */
#include "TovrelUI/Settings/SettingsPrivacyTab.h"

#include <QBoxLayout>
#include <QListWidget>

#include "TovrelCore/Privacy/IgnoredApplicationDisplay.h"
#include "TovrelCore/Usage/UsageStatisticsPolicy.h"
#include "TovrelPlatform/Applications/ApplicationIcon.h"
#include "TovrelPlatform/Applications/InstalledApplications.h"
#include "TovrelPlatform/Files/Workspace.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/Switch.h"
#include "TovrelUI/Kit/Controls/SymbolView.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Settings/ApplicationChooser.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

// The list and the note that replaces it when empty both get this height, so swapping them does
// not move the rows below.
constexpr int kListHeight = 145;
constexpr int kIconSize = 20;

// Tries the installed application's icon, then the generic icon of the desktop theme, then a drawn
// symbol. A null icon counts as missing, so an installed application without a usable icon falls
// through as well.
QIcon iconFor(const std::string& bundleID) {
    if (const auto application = installedApplications::withBundleID(bundleID)) {
        const QIcon icon = applicationIcon(*application);
        if (!icon.isNull()) return icon;
    }
    const QIcon generic = QIcon::fromTheme("application-x-executable");
    if (!generic.isNull()) return generic;
    return Symbol{"square.stack.3d.up.fill", kIconSize}.icon(SystemColors::secondaryLabel(), SystemColors::label());
}

}  // namespace

// An empty chooser is replaced by one that opens ApplicationChooser, so the Add App button can
// call chooseApplication_ without testing it.
SettingsPrivacyTab::SettingsPrivacyTab(AppModel& model, ApplicationChooserPanel chooseApplication)
    : model_(model),
      chooseApplication_(chooseApplication ? std::move(chooseApplication)
                                           : [](QWidget& parent,
                                                auto chosen) { ApplicationChooser::open(parent, std::move(chosen)); }),
      switches_(model) {
    buildCaptureFilters();
    buildIgnoredApplications();
    buildUsageStatistics();
    refresh();
    modelObserver_ = model_.observe([this] { refresh(); });
}

QString SettingsPrivacyTab::displayName(const std::string& bundleID) {
    // An installed application with an empty name is treated like one that was not found, so it
    // gets a known or derived name instead of a blank row.
    if (const auto application = installedApplications::withBundleID(bundleID);
        application && !application->name.empty()) {
        return toQt(application->name);
    }
    if (const auto known = IgnoredApplicationDisplay::knownName(bundleID)) return toQt(*known);
    return toQt(IgnoredApplicationDisplay::fallbackDisplayName(bundleID));
}

void SettingsPrivacyTab::buildCaptureFilters() {
    SettingsSection& section = addSection(settingsText("Don't save"));
    const std::pair<const char*, bool TovrelSettings::*> rows[] = {
        {"Passwords and hidden items", &TovrelSettings::ignoreConfidential},
        {"Temporary items apps copy on their own", &TovrelSettings::ignoreTransient},
        {"Items from iPhone or iPad (Universal Clipboard)", &TovrelSettings::ignoreUniversalClipboard},
    };
    // The table holds the untranslated titles; each is looked up here, as its switch is added.
    for (const auto& [title, field] : rows) switches_.add(section, settingsText(title), field);
}

void SettingsPrivacyTab::buildIgnoredApplications() {
    SettingsSection& section = addSection(settingsText("Ignore Applications"));
    list_ = new QListWidget;
    list_->setFixedHeight(kListHeight);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setIconSize({kIconSize, kIconSize});
    list_->setFont(TextStyle::kBody.toQFont());
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setTextElideMode(Qt::ElideRight);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAccessibleName(settingsText("Ignored applications"));
    // Qt reports row -1 when no row is current. With two identifiers shown, rows 0 and 1 select
    // one and -1 clears the selection. The handler uses remove_, which is created further down;
    // that works because the list stays empty until refresh fills it, after all the builders.
    QObject::connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        selectedIgnoredBundleID_ =
            row >= 0 && row < std::ssize(shownIdentifiers_) ? std::optional(shownIdentifiers_[row]) : std::nullopt;
        remove_->setEnabled(selectedIgnoredBundleID_.has_value());
    });

    auto* emptyTitle =
        new Label(settingsText("No ignored applications"),
                  {.font = TextStyle::kSubheadline.withWeight(FontWeight::medium), .alignment = TextAlignment::center});
    auto* emptyDetail = new Label(settingsText("Quellio saves clips from every app. Click Add App… to leave some out."),
                                  {.font = TextStyle::kCaption,
                                   .color = SystemColors::secondaryLabel,
                                   .alignment = TextAlignment::center,
                                   .lineBreak = LineBreak::wordWrap});
    empty_ = grouped(padded(
        {16, 0, 16, 0},
        column(6, {Spacer(),
                   {new SymbolView({"hand.raised.slash", kIconSize}, SystemColors::secondaryLabel), Qt::AlignHCenter},
                   emptyTitle,
                   emptyDetail,
                   Spacer()})));
    empty_->setFixedHeight(kListHeight);
    // Both sit in one row without spacing, and refresh shows exactly one of them.
    section.addRow(column(0, {list_, empty_}));

    add_ = new PushButton(settingsText("Add App…"), {.symbol = "plus"}, [this] {
        chooseApplication_(*this, [this](std::optional<ApplicationInfo> application) {
            if (application) addIgnoredApplication(*application);
        });
    });
    remove_ = new PushButton(settingsText("Remove"), {.symbol = "minus"}, [this] { removeSelected(); });
    remove_->setEnabled(false);
    section.addRow(row(8, {add_, remove_, Spacer()}));
}

void SettingsPrivacyTab::buildUsageStatistics() {
    SettingsSection& section = addSection(settingsText("Usage Statistics"));
    usage_ = new Switch(settingsText("Share anonymous usage statistics"));
    // Only the person's flip is a choice; showing the regional default stores nothing.
    usage_->onToggle = [this](bool isOn) {
        model_.updateSettings([&](TovrelSettings& settings) { settings.shareUsageStatistics = isOn; });
    };
    QWidget* choice = section.addLabelledRow(settingsText("Share anonymous usage statistics"), usage_);
    // Which analytics service receives the events is a choice of the build, so the text names none.
    QWidget* explanation = section.addRow(Label::paragraph(
        "Sends which features you use, your app version and crash counts under a random ID with no personal "
        "profiles. Nothing you copy is ever sent, and neither is your name or e-mail address. The analytics service "
        "receives and stores the request IP address. Turning this off stops it at once.",
        TextStyle::kCaption, SystemColors::secondaryLabel));
    // This note is created in any case, and then either it or the choice with its explanation is
    // hidden.
    noService_ = section.addRow(Label::paragraph(
        "This copy of Quellio was built without an analytics service, so it sends no usage statistics at all.",
        TextStyle::kCaption, SystemColors::secondaryLabel));
    // A build that has nowhere to send them offers no choice about sending them.
    if (UsageStatisticsPolicy::captureURL()) {
        noService_->hide();
    } else {
        // Only the row is hidden. The switch still exists, so refresh can set it without a check.
        choice->hide();
        explanation->hide();
    }
    const std::optional<std::string> page = UsageStatisticsPolicy::privacyURL();
    // The page is captured by value because the handler outlives this function.
    auto* link = new PushButton(settingsText("What Quellio sends"), {.size = ControlSize::small}, [page] {
        if (page) workspace::openUrl(*page);
    });
    link_ = section.addRow(row(0, {link, Spacer()}));
    // A build without a privacy page shows no link to one.
    link_->setVisible(page.has_value());
}

void SettingsPrivacyTab::addIgnoredApplication(const ApplicationInfo& application) {
    // Without an identifier there would be nothing to store and no row to look for.
    if (application.bundleID.empty()) return;
    // This refers into the model's own settings, so it is read only before updateSettings changes
    // them. The search for the row further down uses shownIdentifiers_ instead.
    const std::vector<std::string>& ignored = model_.settings().ignoredAppBundleIDs;
    // An identifier already on the list is not added twice; its existing row is still scrolled
    // into view below.
    if (std::ranges::find(ignored, application.bundleID) == ignored.end()) {
        model_.updateSettings(
            [&](TovrelSettings& settings) { settings.ignoredAppBundleIDs.push_back(application.bundleID); });
        // The row has to exist before it can be searched for. If the model's notification has
        // already run refresh, the two lists are equal and this call rebuilds nothing.
        refresh();
    }
    // The new row is the last, below the list's edge once the list is full; one already there may be anywhere. It is
    // brought into view, and the selection stays as it was.
    const auto row = std::ranges::find(shownIdentifiers_, application.bundleID);
    if (row == shownIdentifiers_.end()) return;
    list_->scrollToItem(list_->item(static_cast<int>(row - shownIdentifiers_.begin())));
}

void SettingsPrivacyTab::removeSelected() {
    if (!selectedIgnoredBundleID_) return;
    // Copied, because updateSettings may run refresh through the observer, and refresh resets
    // selectedIgnoredBundleID_ as soon as its identifier is gone.
    const std::string removed = *selectedIgnoredBundleID_;
    model_.updateSettings([&](TovrelSettings& settings) { std::erase(settings.ignoredAppBundleIDs, removed); });
    // When refresh has rebuilt the rows, no row may be current any more, and setCurrentRow(-1)
    // then sends no signal. The selection and the button are therefore reset here by hand as well.
    selectedIgnoredBundleID_.reset();
    list_->setCurrentRow(-1);
    remove_->setEnabled(false);
}

void SettingsPrivacyTab::refresh() {
    const TovrelSettings& settings = model_.settings();
    switches_.show(settings);
    // Shows the value in effect, not the stored field, because a regional default applies until
    // the person has chosen.
    usage_->setChecked(model_.isUsageStatisticsOn());

    // refresh runs for other changes too. Rebuilding only when the identifiers differ keeps the
    // scroll position and spares the icon and name lookups.
    if (settings.ignoredAppBundleIDs != shownIdentifiers_) {
        shownIdentifiers_ = settings.ignoredAppBundleIDs;
        // Clearing and refilling could send currentRowChanged, whose handler would drop the
        // selection before it is restored below. The blocker lasts to the end of this block, so it
        // also covers setCurrentRow.
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (const std::string& identifier : shownIdentifiers_) {
            // Passing the list as parent appends the item and hands it over to the list, which
            // deletes it on clear().
            auto* item = new QListWidgetItem(iconFor(identifier), displayName(identifier), list_);
            item->setToolTip(toQt(identifier));
        }
        // Finds the selected identifier in its new place: with b selected in a, b, c, removing a
        // moves the selection from row 1 to row 0. No selection and a vanished identifier both
        // give the end.
        const auto selected = selectedIgnoredBundleID_ ? std::ranges::find(shownIdentifiers_, *selectedIgnoredBundleID_)
                                                       : shownIdentifiers_.end();
        if (selected == shownIdentifiers_.end()) {
            selectedIgnoredBundleID_.reset();
        } else {
            list_->setCurrentRow(static_cast<int>(selected - shownIdentifiers_.begin()));
        }
        // The signal that normally updates the button is blocked here, so it is done directly.
        remove_->setEnabled(selectedIgnoredBundleID_.has_value());
    }
    // Stands outside the comparison above because the first refresh with nothing ignored finds two
    // equal, empty lists and must still show the note.
    list_->setVisible(!shownIdentifiers_.empty());
    empty_->setVisible(shownIdentifiers_.empty());
}

}  // namespace quellio
