/*
 * Looks up application icons through installed desktop entries, first by identifier, then by name.
 * Each test icon has one solid colour, so a single pixel tells which application was found. Misses
 * are remembered for the life of the process, so the order of lookups and installations matters.
 */
#include <gmock/gmock.h>

#include <QImage>

#include "Support/DesktopFiles.h"
#include "TovrelPlatform/Files/UserFolders.h"
#include "TovrelServices/Icons/SourceAppIconCache.h"

namespace quellio {
namespace {

std::string writeIcon(const std::string& pathInDataFolder, QColor color) {
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(color);
    // Creates the file empty to get its full path; saving the image then fills it.
    const std::filesystem::path file = writeFile(userFolders::applicationSupport() / pathInDataFolder, "");
    image.save(file.c_str());
    return file;
}

/// Invalid for no icon.
QColor colorOfIcon(const std::optional<std::string>& bundleID, const std::string& appName) {
    const QIcon icon = SourceAppIconCache::icon(bundleID, appName);
    return icon.isNull() ? QColor() : icon.pixmap(SourceAppIconCache::kIconSize).toImage().pixelColor(5, 5);
}

TEST(SourceAppIconCache, FindsIconsByIdentifierThenByNameAndRemembersMisses) {
    writeIcon("icons/hicolor/48x48/apps/jotter.png", Qt::red);
    installApplication("org.example.Jotter", "Name=Jotter\nIcon=jotter\n");
    const std::string looseIcon = writeIcon("elsewhere/files.png", Qt::blue);
    installApplication("a.files", "Name=Files\nCategories=FileManager;\nIcon=" + looseIcon + "\n");

    // Both the identifier and the name match something, and the identifier wins.
    EXPECT_EQ(colorOfIcon("org.example.Jotter", "Files"), Qt::red);
    // Falls back to the name, whatever its letter case.
    EXPECT_EQ(colorOfIcon("org.example.Unknown", "jotter"), Qt::red);
    // Finder stands for whatever application is in the FileManager category; its Icon entry is a
    // full path, not a theme name.
    EXPECT_EQ(colorOfIcon("", "FINDER"), Qt::blue);
    // The path names an existing image, but neither an identifier nor a name may be used to open a
    // file directly.
    EXPECT_EQ(colorOfIcon(looseIcon, "../elsewhere/files"), QColor());

    EXPECT_EQ(colorOfIcon(std::nullopt, "Later"), QColor());
    installApplication("later", "Name=Later\nIcon=jotter.png\n");
    // The miss from before the installation still holds, and it holds for the other letter case
    // too.
    EXPECT_EQ(colorOfIcon(std::nullopt, "later"), QColor());
    // The identifier had not been asked for before, so this lookup is made afresh. An icon name
    // with its file extension also finds the theme icon.
    EXPECT_EQ(colorOfIcon("later", "Later"), Qt::red);
}

}  // namespace
}  // namespace quellio
