/*
 * Finds pictures for files: first a cached thumbnail that matches the file's modification time,
 * then the decoded image itself; separately, an icon from the theme by extension.
 */
#include "TovrelPlatform/Files/FilePreview.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QPixmap>

#include "TovrelPlatform/Files/UserFolders.h"
#include "TovrelPlatform/Images/ImageCoding.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio {
namespace {

// The largest comes first, so that scaling starts from the most detail.
constexpr const char* kThumbnailFoldersLargestFirst[] = {"xx-large", "x-large", "large", "normal"};

/// The freedesktop thumbnail standard names a thumbnail after the MD5 of its file's URI.
std::string thumbnailName(const std::filesystem::path& file) {
    const QByteArray uri = "file://" + toByteArray(file.native()).toPercentEncoding("/!$&'()*+,=:@");
    return QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex().toStdString() + ".png";
}

QImage cachedThumbnail(const std::filesystem::path& file, std::time_t modified, int maxPixel) {
    const std::string name = thumbnailName(file);
    for (const char* folder : kThumbnailFoldersLargestFirst) {
        const QImage thumbnail = decodeImageFile(userFolders::cache() / "thumbnails" / folder / name);
        // One made before the file last changed shows what is no longer there.
        if (thumbnail.isNull() || thumbnail.text("Thumb::MTime").section('.', 0, 0).toLongLong() != modified) continue;
        // Only ever scaled down: with a limit of 256, 512 by 256 becomes 256 by 128, while 128 by
        // 96 stays.
        const bool fits = std::max(thumbnail.width(), thumbnail.height()) <= maxPixel;
        return fits ? thumbnail : thumbnail.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return {};
}

}  // namespace

QImage loadFilePreview(const std::filesystem::path& file, int maxPixel) {
    struct stat status {};
    // A relative path has no file URI to look up, so it gives a null image, as does a file that
    // `stat` cannot reach.
    if (!file.is_absolute() || ::stat(file.c_str(), &status) != 0) return {};
    const QImage thumbnail = cachedThumbnail(file, status.st_mtime, maxPixel);
    return thumbnail.isNull() && hasImageExtension(file) ? decodeImageFile(file, maxPixel) : thumbnail;
}

QImage themeIconForExtension(const std::string& extension, int side) {
    // Matches by name alone; no such file needs to exist.
    const QMimeType type = QMimeDatabase().mimeTypeForFile("file." + toQt(extension), QMimeDatabase::MatchExtension);
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        const QImage icon = QIcon::fromTheme(name).pixmap({side, side}, 1).toImage();
        // A theme may return a smaller icon than asked for. At 64 pixels one of 32 is still
        // accepted; otherwise the generic icon is tried.
        if (icon.width() >= side / 2) return icon;
    }
    return {};
}

}  // namespace quellio
