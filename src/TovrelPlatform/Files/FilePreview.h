#pragma once

#include <filesystem>
#include <string>

#include <QImage>

namespace quellio {

/// A picture of a file's content, at most `maxPixel` on its longer side: the thumbnail that the file manager has made
/// of it, else the file itself if it is an image, else a null image. Slow; for any thread.
QImage loadFilePreview(const std::filesystem::path& file, int maxPixel);

/// The icon theme's icon for files with this extension (without its dot); null when the theme has none that stays
/// sharp at `side` pixels. Main thread only.
QImage themeIconForExtension(const std::string& extension, int side);

}  // namespace quellio
