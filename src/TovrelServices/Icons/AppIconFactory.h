#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <QIcon>
#include <QImage>

#include "TovrelCore/Base/Bytes.h"

namespace quellio {

class AppIconFactoryError : public std::runtime_error {
public:
    static AppIconFactoryError bitmapAllocationFailed(int size);
    static AppIconFactoryError pngEncodingFailed(const std::string& name);

private:
    using std::runtime_error::runtime_error;
};

/// Quellio carries no artwork: its icon is drawn here, at whatever size is needed.
namespace AppIconFactory {

/// The icon, `size` points square, with `scale` pixels to the point.
QImage makeAppIcon(qreal size, qreal scale = 1);

/// The application's icon as Qt hands it to the window manager and to windows: drawn anew at each size that is asked
/// for, so that no bitmap of it stays in memory.
QIcon makeApplicationIcon();

/// The status item's glyph in black on nothing, to be tinted by whoever shows it.
QImage makeMenuBarIcon(qreal size, qreal scale = 1);

/// Throws AppIconFactoryError. Needs no display.
Bytes makeAppIconPNG(int size);

/// The same icon as a scalable picture, for the desktop's icon theme. Needs no display.
std::string makeAppIconSVG();

/// Writes the ten files of the icon set, creating the folder. Needs no display. Throws on the first failure.
void writeIconset(const std::filesystem::path& directory);

/// The picture of the demo history's image clip.
std::optional<Bytes> makeSyntheticWhiteboardPNG();

}  // namespace AppIconFactory
}  // namespace quellio
