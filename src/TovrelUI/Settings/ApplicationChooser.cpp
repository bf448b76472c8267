/*
 * Shows a dialog that narrows a list of applications as the person types and hands the pick to a
 * callback. Each search rebuilds the rows and `shown_` together, so that a row number leads
 * through `shown_` to an entry of `applications_`. Add, Return and the activation of a row all ask
 * `current()` for that entry before they accept. Accepting and rejecting both end in the dialog's
 * `finished` signal, from which `open` makes the callback.
 */
#include "TovrelUI/Settings/ApplicationChooser.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QListWidget>

#include "TovrelPlatform/Applications/ApplicationIcon.h"
#include "TovrelPlatform/Applications/InstalledApplications.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/TextField.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Settings/SettingsForm.h"

namespace quellio {
namespace {

/// In points: room for a long name beside its icon, and for a dozen rows.
constexpr QSize kSize(420, 460);
constexpr int kIconSize = 24;

// Falls back from the application's own icon to the theme's generic one, then to a drawn symbol,
// because `QIcon::fromTheme` gives a null icon when the theme lacks the name.
QIcon iconOf(const ApplicationInfo& application) {
    const QIcon icon = applicationIcon(application);
    if (!icon.isNull()) return icon;
    const QIcon generic = QIcon::fromTheme("application-x-executable");
    if (!generic.isNull()) return generic;
    return Symbol{"square.stack.3d.up.fill", kIconSize}.icon(SystemColors::secondaryLabel(), SystemColors::label());
}

}  // namespace

ApplicationChooser* ApplicationChooser::open(QWidget& parent,
                                             std::function<void(std::optional<ApplicationInfo>)> chosen) {
    auto* chooser = new ApplicationChooser(installedApplications::all(), &parent);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setWindowModality(Qt::WindowModal);
    // `finished` comes after accepting and rejecting alike, so a cancel reaches `chosen` too, as
    // nothing. The list is still there to be read at this point, since the deletion on close is
    // deferred to the event loop.
    QObject::connect(chooser, &QDialog::finished, chooser, [chooser, chosen = std::move(chosen)](int result) {
        chosen(result == QDialog::Accepted ? chooser->current() : std::nullopt);
    });
    // Qualified because the static `open` of this class hides the one of `QDialog`.
    chooser->QDialog::open();
    chooser->search_->setFocus();
    return chooser;
}

ApplicationChooser::ApplicationChooser(std::vector<ApplicationInfo> applications, QWidget* parent)
    : QDialog(parent), applications_(std::move(applications)) {
    setWindowTitle(settingsText("Add App"));
    setWindowRole("chooser");
    resize(kSize);

    search_ = new TextField(settingsText("Search Applications"));
    search_->setAccessibleName(settingsText("Search Applications"));
    search_->onEdit = [this](const QString& text) { search(text); };
    search_->installEventFilter(this);

    list_ = new QListWidget;
    list_->setIconSize({kIconSize, kIconSize});
    list_->setFont(TextStyle::kBody.toQFont());
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setUniformItemSizes(true);
    list_->setAccessibleName(settingsText("Applications"));
    QObject::connect(list_, &QListWidget::itemActivated, this, [this] {
        if (current()) accept();
    });
    // Follows moves of the highlight by mouse or keys. `search` blocks this signal and sets the
    // button itself.
    QObject::connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { add_->setEnabled(row >= 0); });

    nothingFound_ =
        new Label(settingsText("No application matches the search."), {.font = TextStyle::kCaption,
                                                                       .color = SystemColors::secondaryLabel,
                                                                       .alignment = TextAlignment::center,
                                                                       .lineBreak = LineBreak::wordWrap});

    add_ = new PushButton(settingsText("Add"), {.look = ButtonLook::prominent, .key = ButtonKey::returnKey}, [this] {
        if (current()) accept();
    });
    auto* cancel = new PushButton(settingsText("Cancel"), {.key = ButtonKey::escape}, [this] { reject(); });
    setLayout(padded(16, column(10, {search_, stretched(list_), nothingFound_, row(8, {Spacer(), cancel, add_})})));
    // Comes last, since it fills the list and touches `add_` and `nothingFound_`; an empty search
    // shows every application.
    search({});
}

void ApplicationChooser::search(const QString& text) {
    const QString wanted = text.trimmed();
    // Clearing and refilling would otherwise report row changes while `shown_` does not yet match
    // the list.
    const QSignalBlocker quiet(list_);
    list_->clear();
    shown_.clear();
    for (std::size_t index = 0; index < applications_.size(); ++index) {
        const ApplicationInfo& application = applications_[index];
        // An application without a name goes by its identifier.
        const QString name = toQt(application.name.empty() ? application.bundleID : application.name);
        if (!wanted.isEmpty() && !name.contains(wanted, Qt::CaseInsensitive) &&
            !toQt(application.bundleID).contains(wanted, Qt::CaseInsensitive)) {
            continue;
        }
        // Passing `list_` appends the item and gives the list ownership. The index is pushed in
        // the same turn, so rows and `shown_` stay in step: if entries 1 and 4 match, `shown_` is
        // {1, 4} and row 1 means `applications_[4]`.
        auto* item = new QListWidgetItem(iconOf(application), name, list_);
        item->setToolTip(toQt(application.bundleID));
        shown_.push_back(index);
    }
    list_->setCurrentRow(shown_.empty() ? -1 : 0);
    add_->setEnabled(!shown_.empty());
    list_->setVisible(!shown_.empty());
    nothingFound_->setVisible(shown_.empty());
}

std::optional<ApplicationInfo> ApplicationChooser::current() const {
    const int row = list_->currentRow();
    // The row is -1 when nothing is highlighted, as after a search without matches.
    if (row < 0 || row >= std::ssize(shown_)) return std::nullopt;
    return applications_[shown_[row]];
}

bool ApplicationChooser::eventFilter(QObject* watched, QEvent* event) {
    // The search keeps the keyboard, and the arrows move through what it found.
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && !shown_.empty()) {
            const int step = key->key() == Qt::Key_Down ? 1 : -1;
            // Stops at both ends: with three rows, Down on row 2 gives 3, which is clamped to 2.
            // The check for an empty `shown_` above matters here, as the upper bound would be -1,
            // below the lower one, which `std::clamp` does not allow.
            list_->setCurrentRow(std::clamp(list_->currentRow() + step, 0, static_cast<int>(shown_.size()) - 1));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quellio
