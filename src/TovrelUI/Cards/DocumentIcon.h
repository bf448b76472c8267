#pragma once

#include <QImage>
#include <QString>

namespace quellio {

/// A sheet of paper that names a file's extension, `side` pixels square: for desktops without a fitting icon.
QImage renderDocumentIcon(const QString& extension, int side);

}  // namespace quellio
