#include "TovrelPlatform/Applications/ApplicationIcon.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {
namespace {

/// One folder of an icon theme, as its index.theme describes it.
struct IconFolder {
    QString name;
    QString type;
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;

    bool isScalable() const { return type == "Scalable"; }

    /// Whether an icon from here is drawn for this size, rather than scaled to it.
    bool fits(int side) const {
        if (type == "Fixed") return side == size;
        if (isScalable()) return minSize <= side && side <= maxSize;
        return size - threshold <= side && side <= size + threshold;
    }
};

struct IconTheme {
    std::vector<IconFolder> folders;
    QStringList parents;
};

/// The theme's folder in each place where icons are looked for.
QStringList themeRoots(const QString& name) {
    QStringList roots;
    for (const QString& base : QIcon::themeSearchPaths()) {
        if (QFileInfo(base + '/' + name).isDir()) roots.append(base + '/' + name);
    }
    return roots;
}

/// The first index found describes the theme's folders in every place. It is read once.
const IconTheme& iconTheme(const QString& name) {
    static std::map<QString, IconTheme> themes;
    if (const auto known = themes.find(name); known != themes.end()) return known->second;

    IconTheme theme;
    for (const QString& root : themeRoots(name)) {
        if (!QFileInfo(root + "/index.theme").isFile()) continue;
        QSettings index(root + "/index.theme", QSettings::IniFormat);
        theme.parents = index.value("Icon Theme/Inherits").toStringList();
        for (const QString& folderName : index.value("Icon Theme/Directories").toStringList()) {
            index.beginGroup(folderName);
            const int size = index.value("Size").toInt();
            if (index.value("Scale", 1).toInt() == 1) {
                theme.folders.push_back({.name = folderName,
                                         .type = index.value("Type", "Threshold").toString(),
                                         .size = size,
                                         .minSize = index.value("MinSize", size).toInt(),
                                         .maxSize = index.value("MaxSize", size).toInt(),
                                         .threshold = index.value("Threshold", 2).toInt()});
            }
            index.endGroup();
        }
        break;
    }
    return themes[name] = std::move(theme);
}

/// What the first theme that has an icon of this name holds of it.
struct ThemeIconFiles {
    QString scalable;
    std::vector<IconFolder> drawnSizes;
};

std::optional<ThemeIconFiles> themeIconFiles(const QString& iconName) {
    QStringList chain{QIcon::themeName()};
    for (qsizetype next = 0; next < chain.size(); ++next) {
        const IconTheme& theme = iconTheme(chain[next]);
        const QStringList roots = themeRoots(chain[next]);
        ThemeIconFiles files;
        for (const IconFolder& folder : theme.folders) {
            for (const QString& root : roots) {
                const QString stem = root + '/' + folder.name + '/' + iconName;
                if (QFileInfo(stem + ".png").isFile() || QFileInfo(stem + ".xpm").isFile()) {
                    files.drawnSizes.push_back(folder);
                } else if (files.scalable.isEmpty() && QFileInfo(stem + ".svg").isFile()) {
                    files.scalable = stem + ".svg";
                }
            }
        }
        if (!files.scalable.isEmpty() || !files.drawnSizes.empty()) return files;
        for (const QString& parent : theme.parents + QStringList{QIcon::fallbackThemeName(), "hicolor"}) {
            if (!parent.isEmpty() && !chain.contains(parent)) chain.append(parent);
        }
    }
    return std::nullopt;
}

/// Draws an SVG file itself, so that its text shows. Qt's own SVG icons are drawn with the application's font, and
/// one set in pixels, as ours is, leaves the renderer with a negative point size and no text at all. Sizes that the
/// theme has a drawn picture for come from `drawn`.
class ScalableIconEngine : public QIconEngine {
public:
    ScalableIconEngine(QString file, QIcon drawn, std::vector<IconFolder> drawnSizes)
        : file_(std::move(file)), drawn_(std::move(drawn)), drawnSizes_(std::move(drawnSizes)) {}

    QIconEngine* clone() const override { return new ScalableIconEngine(file_, drawn_, drawnSizes_); }
    QString key() const override { return "quellio-scalable"; }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const bool isDrawnAtSize = std::ranges::any_of(
            drawnSizes_, [&](const IconFolder& folder) { return folder.fits(std::max(size.width(), size.height())); });
        if (isDrawnAtSize) return drawn_.pixmap(size, 1, mode, state);

        QPixmap picture = QPixmap::fromImage(render(size));
        if (mode == QIcon::Normal || mode == QIcon::Active || !qobject_cast<QApplication*>(qApp)) return picture;
        const QStyleOption option;
        return QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }

private:
    QImage render(const QSize& size) const {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QSvgRenderer renderer(file_);
        if (!renderer.isValid() || size.isEmpty()) return image;

        QPainter painter(&image);
        QFont font = painter.font();
        if (font.pointSizeF() <= 0) {
            font.setPointSizeF(font.pixelSize() * 72.0 / image.logicalDpiY());
            painter.setFont(font);
        }
        QSizeF drawn = renderer.viewBoxF().size();
        if (drawn.isEmpty()) drawn = size;
        drawn.scale(size, Qt::KeepAspectRatio);
        const QPointF corner((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2);
        renderer.render(&painter, QRectF(corner, drawn));
        return image;
    }

    QString file_;
    QIcon drawn_;
    std::vector<IconFolder> drawnSizes_;
};

bool isScalableFile(const QString& path) {
    return path.endsWith(".svg", Qt::CaseInsensitive) || path.endsWith(".svgz", Qt::CaseInsensitive);
}

}  // namespace

QIcon applicationIcon(const ApplicationInfo& application) {
    QString name = toQt(application.iconName);
    if (name.startsWith('/')) {
        if (!QFileInfo(name).isFile()) return {};
        return isScalableFile(name) ? QIcon(new ScalableIconEngine(name, {}, {})) : QIcon(name);
    }

    // Older desktop files give a theme icon's name with its extension.
    static const QRegularExpression kExtension(R"(\.(png|svg|xpm)$)");
    name.remove(kExtension);
    if (!QIcon::hasThemeIcon(name)) return {};
    QIcon themeIcon = QIcon::fromTheme(name);
    const std::optional<ThemeIconFiles> files = themeIconFiles(name);
    if (!files || files->scalable.isEmpty()) return themeIcon;
    return QIcon(new ScalableIconEngine(files->scalable, std::move(themeIcon), files->drawnSizes));
}

}  // namespace quellio
