#include "TovrelPlatform/Applications/ApplicationIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {
namespace {

constexpr qreal kTextPointSize = 12;

/// Draws an SVG icon that holds text. Qt's renderer scales the painter's font for the text, and the application's
/// font has a pixel size, which it reads as a negative point size: the text, often the whole of a terminal's icon,
/// vanishes. The text is drawn here with a font that has a point size.
class IconWithTextEngine final : public QIconEngine {
public:
    explicit IconWithTextEngine(QString file) : file_(std::move(file)), renderer_(file_) {
        renderer_.setAspectRatioMode(Qt::KeepAspectRatio);
    }

    bool isValid() const { return renderer_.isValid(); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        QFont font = painter->font();
        font.setPointSizeF(kTextPointSize);
        painter->setFont(font);
        renderer_.render(painter, rect);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    QIconEngine* clone() const override { return new IconWithTextEngine(file_); }
    QString key() const override { return QStringLiteral("IconWithTextEngine"); }

private:
    QString file_;
    QSvgRenderer renderer_;
};

bool isSVGWithText(const QString& file) {
    if (!file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) return false;
    QFile svg(file);
    return svg.open(QIODevice::ReadOnly) && svg.readAll().contains("<text");
}

/// The scalable picture of a theme icon, in the current theme or the one that every theme falls back to.
QString scalableThemeFile(const QString& name) {
    for (const QString& theme : {QIcon::themeName(), QStringLiteral("hicolor")}) {
        for (const QString& folder : QIcon::themeSearchPaths()) {
            const QString file = QDir(folder).filePath(theme + "/scalable/apps/" + name + ".svg");
            if (QFileInfo(file).isFile()) return file;
        }
    }
    return {};
}

/// The icon of this file, drawn so that any text in it shows; null when it is not an SVG with text.
QIcon iconWithText(const QString& file) {
    if (file.isEmpty() || !isSVGWithText(file)) return {};
    auto engine = std::make_unique<IconWithTextEngine>(file);
    return engine->isValid() ? QIcon(engine.release()) : QIcon();
}

}  // namespace

QIcon applicationIcon(const ApplicationInfo& application) {
    QString name = toQt(application.iconName);
    if (name.startsWith('/')) {
        if (!QFileInfo(name).isFile()) return {};
        const QIcon withText = iconWithText(name);
        return withText.isNull() ? QIcon(name) : withText;
    }

    // Older desktop files give a theme icon's name with its extension.
    static const QRegularExpression kExtension(R"(\.(png|svg|xpm)$)");
    name.remove(kExtension);
    if (name.isEmpty() || name.contains('/') || !QIcon::hasThemeIcon(name)) return {};
    const QIcon withText = iconWithText(scalableThemeFile(name));
    return withText.isNull() ? QIcon::fromTheme(name) : withText;
}

}  // namespace quellio
