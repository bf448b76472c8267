#include "TovrelPlatform/Applications/ApplicationIcon.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {

QIcon applicationIcon(const ApplicationInfo& application) {
    QString name = toQt(application.iconName);
    if (name.startsWith('/')) return QFileInfo(name).isFile() ? QIcon(name) : QIcon();

    // Older desktop files give a theme icon's name with its extension.
    static const QRegularExpression kExtension(R"(\.(png|svg|xpm)$)");
    name.remove(kExtension);
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
}

}  // namespace quellio
