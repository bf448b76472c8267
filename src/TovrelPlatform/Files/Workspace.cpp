#include "TovrelPlatform/Files/Workspace.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QUrl>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelPlatform/Freedesktop/DBusSignal.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio::workspace {
namespace {

constexpr DBusMember kShowItems{"org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                "org.freedesktop.FileManager1", "ShowItems"};

QUrl urlOf(const std::filesystem::path& file) {
    std::error_code error;
    const std::string path = std::filesystem::absolute(file, error).native();
    // Qt takes a path for UTF-8; the bytes of any other name survive only as the URL's escapes.
    if (!text::isValidUtf8(path)) return QUrl::fromEncoded(QByteArray::fromStdString(fileUrl(path)));
    return QUrl::fromLocalFile(toQt(path));
}

}  // namespace

bool openUrl(std::string_view url) {
    return QDesktopServices::openUrl(QUrl(toQt(url)));
}

bool openFile(const std::filesystem::path& file) {
    return QDesktopServices::openUrl(urlOf(file));
}

void revealFile(const std::filesystem::path& file) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFile(file.parent_path());
        return;
    }
    const QString startupID;
    const QDBusMessage request = kShowItems.call({QStringList{urlOf(file).toString(QUrl::FullyEncoded)}, startupID});
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(request), QCoreApplication::instance());
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, [answer, folder = file.parent_path()] {
        if (answer->isError()) openFile(folder);
        answer->deleteLater();
    });
}

}  // namespace quellio::workspace
