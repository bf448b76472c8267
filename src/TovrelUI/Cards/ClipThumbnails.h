#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QImage>

#include "TovrelCore/Base/Uuid.h"

namespace quellio {

class TaskScope;
class TovrelStore;
struct ClipItem;

/// Where a thumbnail comes from.
struct ThumbnailSource {
    enum class Kind { stored, file };

    Kind kind = Kind::stored;
    /// A name in the store's image folder, or the path of a file.
    std::string location;
    /// The clip whose stored picture it is, when known: its card thumbnail is kept on disk while the clip names it.
    std::optional<Uuid> clipID;

    static ThumbnailSource stored(std::string filename, std::optional<Uuid> clipID = std::nullopt) {
        return {Kind::stored, std::move(filename), clipID};
    }
    static ThumbnailSource file(std::string path) { return {Kind::file, std::move(path)}; }
    /// What a clip's card pictures: its stored image, its first file, or nothing.
    static std::optional<ThumbnailSource> of(const ClipItem& clip);

    bool operator==(const ThumbnailSource&) const = default;
};

/// Thumbnails for views, at most `maxPixel` on their longer side. A null image is none. Main thread only.
namespace ClipThumbnails {

using Completion = std::function<void(const QImage&)>;

/// Looks in memory only.
QImage cached(const ThumbnailSource& source, const TovrelStore& store, int maxPixel);

/// Calls `completion` once, unless the scope ends first; before returning when the answer is at hand. Equal
/// requests share one load. A file always yields an image: failing a preview, the icon of its type.
void load(const ThumbnailSource& source, TovrelStore& store, int maxPixel, const TaskScope& scope,
          Completion completion);

/// The icon of the type that the path's extension names, large enough for any view. The file itself is not read.
QImage fileTypeIcon(const std::string& path);

}  // namespace ClipThumbnails
}  // namespace quellio
