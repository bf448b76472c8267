/*
 * Reads the distribution's release number from Debian's own file, with Qt's product version as the
 * fallback.
 */
#include "TovrelPlatform/Diagnostics/SystemVersion.h"

#include <QFile>
#include <QSysInfo>
#include <QVersionNumber>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {

SystemVersion SystemVersion::current() {
    // The release file has the point release; the os-release file names only the major one.
    QFile release("/etc/debian_version");
    QString version = release.open(QIODevice::ReadOnly) ? QString::fromUtf8(release.readLine(64)).trimmed() : QString();
    // A testing system has a text such as "trixie/sid" there, which parses to no number. Parts
    // that a version lacks become 0, so "12.5" gives 12, 5, 0.
    if (QVersionNumber::fromString(version).isNull()) version = QSysInfo::productVersion();
    const QVersionNumber number = QVersionNumber::fromString(version);
    return {number.majorVersion(), number.minorVersion(), number.microVersion()};
}

std::string SystemVersion::description() {
    return fromQt(QSysInfo::prettyProductName());
}

std::string SystemVersion::text() const {
    return text::concat(major, ".", minor, ".", patch);
}

}  // namespace quellio
