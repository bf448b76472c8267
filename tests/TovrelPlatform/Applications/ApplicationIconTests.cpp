#include <gmock/gmock.h>

#include <QApplication>
#include <QImage>

#include "Support/Core/TemporaryFolder.h"
#include "TovrelPlatform/Applications/ApplicationIcon.h"
#include "TovrelPlatform/Files/UserFolders.h"

namespace quellio {
namespace {

/// A letter and nothing else. The size is given on the inner span only, as drawing programs write it, so the text
/// element itself takes its size from the painter's font.
constexpr char kLetterIcon[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <text x="2" y="44" style="font-family:sans-serif;fill:#ff0000"><tspan style="font-size:56px">W</tspan></text>
</svg>)";

constexpr char kThemeIndex[] = R"([Icon Theme]
Name=Hicolor
Directories=48x48/apps,scalable/apps

[48x48/apps]
Size=48
Type=Threshold

[scalable/apps]
Size=48
MinSize=8
MaxSize=512
Type=Scalable
)";

/// The application's font is set in pixels, as the program sets it.
class PixelSizedApplicationFont {
public:
    PixelSizedApplicationFont() : saved_(QApplication::font()) {
        QFont font = saved_;
        font.setPixelSize(13);
        QApplication::setFont(font);
    }
    ~PixelSizedApplicationFont() { QApplication::setFont(saved_); }

private:
    QFont saved_;
};

int pixelsOfColor(const QIcon& icon, int side, QColor color) {
    const QImage image = icon.pixmap({side, side}, 1).toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == color;
    }
    return count;
}

TEST(ApplicationIcon, DrawsTheTextOfScalableIconsWhateverTheApplicationFont) {
    const PixelSizedApplicationFont font;
    const std::filesystem::path icons = userFolders::applicationSupport() / "icons";
    writeFile(icons / "hicolor/index.theme", kThemeIndex);
    writeFile(icons / "hicolor/scalable/apps/lettered.svg", kLetterIcon);
    const std::string looseFile = writeFile(userFolders::applicationSupport() / "elsewhere/lettered.svg", kLetterIcon);

    for (const std::string& iconName : {std::string("lettered"), std::string("lettered.svg"), looseFile}) {
        const QIcon icon = applicationIcon({"org.example.Lettered", "Lettered", iconName});
        ASSERT_FALSE(icon.isNull()) << iconName;
        for (const int side : {20, 48, 96})
            EXPECT_GT(pixelsOfColor(icon, side, Qt::red), side * side / 20) << iconName << side;
    }

    // A picture drawn for a size is still preferred at that size.
    writeFile(icons / "hicolor/scalable/apps/drawn.svg", kLetterIcon);
    QImage drawn(48, 48, QImage::Format_ARGB32);
    drawn.fill(Qt::blue);
    drawn.save(writeFile(icons / "hicolor/48x48/apps/drawn.png", "").c_str());
    const QIcon icon = applicationIcon({"org.example.Drawn", "Drawn", "drawn"});
    EXPECT_EQ(pixelsOfColor(icon, 48, Qt::blue), 48 * 48);
    EXPECT_GT(pixelsOfColor(icon, 96, Qt::red), 96 * 96 / 20);
    EXPECT_EQ(QApplication::font().pixelSize(), 13);
}

}  // namespace
}  // namespace quellio
