/*
 * Asks for a file through the desktop portal on the session bus. `choose` registers the filter
 * types with Qt, checks that the portal can be reached and makes an `Asking`, which listens for
 * the answer before it sends the question. The answer goes through `take`, a failed call straight
 * to `finish`, which lets only the first outcome call back and then schedules the object's
 * deletion.
 */
#include "TovrelPlatform/Files/FileChooser.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QUrl>
#include <QUuid>

#include "TovrelPlatform/Freedesktop/DBusSignal.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio::fileChooser {
namespace {

namespace fs = std::filesystem;

constexpr char kService[] = "org.freedesktop.portal.Desktop";
constexpr char kPath[] = "/org/freedesktop/portal/desktop";
constexpr char kInterface[] = "org.freedesktop.portal.FileChooser";

/// One pattern of a filter: kind 0 is a glob, 1 a MIME type.
struct FilterPattern {
    std::uint32_t kind = 0;
    QString pattern;
};
// On the bus a filter is the structure (sa(us)): a name, then an array of kind and pattern. The
// portal expects exactly this signature, so the types and order of the fields here must stay as
// they are.
struct Filter {
    QString name;
    QList<FilterPattern> patterns;
};
using Filters = QList<Filter>;

QDBusArgument& operator<<(QDBusArgument& argument, const FilterPattern& pattern) {
    argument.beginStructure();
    argument << pattern.kind << pattern.pattern;
    argument.endStructure();
    return argument;
}
// Nothing here reads a filter back, but `qDBusRegisterMetaType` needs both operators of a type.
// This one must read the fields in the order in which the other writes them.
const QDBusArgument& operator>>(const QDBusArgument& argument, FilterPattern& pattern) {
    argument.beginStructure();
    argument >> pattern.kind >> pattern.pattern;
    argument.endStructure();
    return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const Filter& filter) {
    argument.beginStructure();
    argument << filter.name << filter.patterns;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, Filter& filter) {
    argument.beginStructure();
    argument >> filter.name >> filter.patterns;
    argument.endStructure();
    return argument;
}

}  // namespace
}  // namespace quellio::fileChooser

Q_DECLARE_METATYPE(quellio::fileChooser::FilterPattern)
Q_DECLARE_METATYPE(quellio::fileChooser::Filter)

namespace quellio::fileChooser {
namespace {

// True when the portal runs already or the bus could start it on demand; false when the bus
// connection has no interface to ask.
bool hasPortal(const QDBusConnection& bus) {
    QDBusConnectionInterface* names = bus.interface();
    if (!names) return false;
    if (names->isServiceRegistered(kService)) return true;
    // A portal usually starts on its first call.
    const QDBusReply<QStringList> startable = names->call("ListActivatableNames");
    return startable.isValid() && startable.value().contains(kService);
}

/// The portal answers on an object of its own whose path the caller can tell in advance from its token, so that the
/// answer is listened for before the question goes out.
QString answerPath(const QDBusConnection& bus, const QString& token) {
    // A unique name such as ":1.42" loses its colon and becomes "1_42", because an object path
    // allows no dots. The answer is then expected under
    // "/org/freedesktop/portal/desktop/request/1_42/" and the token.
    QString sender = bus.baseService().mid(1);
    sender.replace('.', '_');
    return QStringLiteral("%1/request/%2/%3").arg(kPath, sender, token);
}

// The token must be the one that `answerPath` was given, or the answer would come on a path that
// nobody listens to. Entries without a value are left out, so that the portal uses its own
// default.
QVariantMap optionsOf(const Request& request, const QString& token) {
    QVariantMap options{{"handle_token", token}, {"modal", request.parentWindow != 0}};
    Filters filters;
    for (const auto& [name, patterns] : request.filters) {
        Filter filter{.name = toQt(name)};
        for (const std::string& pattern : patterns) filter.patterns.push_back({.kind = 0, .pattern = toQt(pattern)});
        filters.push_back(filter);
    }
    if (!filters.empty()) {
        options["filters"] = QVariant::fromValue(filters);
        // The preselected filter must equal one in the list, hence a copy of the first.
        options["current_filter"] = QVariant::fromValue(filters.front());
    }
    // An open request ignores the proposed name and the folder.
    if (request.isSave) {
        if (!request.proposedName.empty()) options["current_name"] = toQt(request.proposedName);
        if (!request.folder.empty()) {
            // A path of bytes, ending in a zero byte.
            QByteArray folder = QByteArray::fromStdString(request.folder.native());
            folder.append('\0');
            options["current_folder"] = folder;
        }
    }
    return options;
}

/// One question and its answer; it goes once it has called back.
class Asking : public QObject {
public:
    // The application object is the parent, so a question that is never answered is still
    // destroyed with the application.
    Asking(QDBusConnection bus, const Request& request, std::function<void(std::optional<fs::path>)> chosen,
           std::function<void()> unavailable)
        : QObject(QCoreApplication::instance()), chosen_(std::move(chosen)), unavailable_(std::move(unavailable)) {
        // `Id128` gives 32 hexadecimal digits without braces or hyphens; the token becomes part of
        // an object path, which allows only letters, digits and underscores.
        const QString token = "quellio" + QUuid::createUuid().toString(QUuid::Id128);
        const QByteArray path = answerPath(bus, token).toUtf8();
        // Only the portal's own answer counts: another client of the bus could send one in its name.
        answer_ = new DBusSignal(bus, {kService, path.constData(), "org.freedesktop.portal.Request", "Response"},
                                 [this](const QVariantList& arguments) { take(arguments); });
        answer_->setParent(this);
        // The portal takes the window number in hexadecimal: window 255 becomes "x11:ff". An empty
        // text means no parent.
        const QString parent =
            request.parentWindow ? QStringLiteral("x11:%1").arg(request.parentWindow, 0, 16) : QString();
        const DBusMember method{kService, kPath, kInterface, request.isSave ? "SaveFile" : "OpenFile"};
        auto* started = new QDBusPendingCallWatcher(
            bus.asyncCall(method.call({parent, toQt(request.title), optionsOf(request, token)})), this);
        // This reply says only that the request was accepted or refused; the person's choice comes
        // later as the "Response" signal. An error means that no chooser was shown, so the caller
        // gets `unavailable`.
        QObject::connect(started, &QDBusPendingCallWatcher::finished, this, [this, bus, path, started] {
            started->deleteLater();
            if (started->isError()) return finish([unavailable = std::move(unavailable_)] { unavailable(); });
            // A portal older than the tokens answers elsewhere, and says where.
            const QDBusPendingReply<QDBusObjectPath> handle = *started;
            const QByteArray answeredAt = handle.value().path().toUtf8();
            if (handle.isValid() && !answeredAt.isEmpty() && answeredAt != path) {
                // Kept in a member, so that the text behind `constData` outlives this callback.
                answeredAt_ = answeredAt;
                auto* elsewhere = new DBusSignal(
                    bus, {kService, answeredAt_.constData(), "org.freedesktop.portal.Request", "Response"},
                    [this](const QVariantList& arguments) { take(arguments); });
                elsewhere->setParent(this);
            }
        });
    }

private:
    // Handles the signal from either path. A code other than 0, too few arguments, an empty list
    // or a URL that is not a local file all leave `file` empty, which the caller sees as a cancel.
    // Of several files only the first is taken.
    void take(const QVariantList& arguments) {
        constexpr std::uint32_t kChosen = 0;
        std::optional<fs::path> file;
        if (arguments.size() >= 2 && arguments[0].toUInt() == kChosen) {
            const QVariantMap results = qdbus_cast<QVariantMap>(arguments[1]);
            const QStringList uris = results.value("uris").toStringList();
            const QUrl url = uris.isEmpty() ? QUrl() : QUrl(uris.front());
            // The bytes of a name that is not UTF-8 come as the URL's escapes.
            if (url.isLocalFile())
                file = fs::path(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8()).toStdString());
        }
        // The callback is moved out even if an answer came before; `finish` then drops the
        // moved-from function without calling it.
        finish([chosen = std::move(chosen_), file] { chosen(file); });
    }

    // The first outcome wins, whether answer or error. `deleteLater` only schedules the deletion,
    // and `call` owns the callback it runs, so the callback doesn't depend on this object's
    // members.
    void finish(std::function<void()> call) {
        if (std::exchange(isFinished_, true)) return;
        deleteLater();
        call();
    }

    std::function<void(std::optional<fs::path>)> chosen_;
    std::function<void()> unavailable_;
    DBusSignal* answer_ = nullptr;
    QByteArray answeredAt_;
    bool isFinished_ = false;
};

}  // namespace

void choose(const Request& request, std::function<void(std::optional<fs::path>)> chosen,
            std::function<void()> unavailable) {
    // Runs once, before `optionsOf` puts filters into variants that Qt must be able to marshal.
    static const bool registered = [] {
        qDBusRegisterMetaType<FilterPattern>();
        qDBusRegisterMetaType<QList<FilterPattern>>();
        qDBusRegisterMetaType<Filter>();
        qDBusRegisterMetaType<Filters>();
        return true;
    }();
    (void)registered;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Here `unavailable` runs before `choose` returns; a failure of the call itself is reported
    // later, from the event loop.
    if (!bus.isConnected() || !hasPortal(bus)) return unavailable();
    // Nobody keeps the pointer: the object belongs to the application and deletes itself in
    // `finish`.
    new Asking(bus, request, std::move(chosen), std::move(unavailable));
}

}  // namespace quellio::fileChooser
