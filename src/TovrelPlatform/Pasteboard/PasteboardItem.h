#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Base/Bytes.h"

namespace quellio {

/// The standard types of a pasteboard item. Any other type is a marker, and travels under its own name.
namespace PasteboardType {
inline constexpr char kString[] = "text/plain;charset=utf-8";
inline constexpr char kRTF[] = "text/rtf";
inline constexpr char kHTML[] = "text/html";
inline constexpr char kPNG[] = "image/png";
inline constexpr char kTIFF[] = "image/tiff";
inline constexpr char kFileURL[] = "text/uri-list";  // one `file:` URL for each item
inline constexpr char kURL[] = "text/x-moz-url";     // one web address
}  // namespace PasteboardType

/// One thing to put on a pasteboard, in several representations, the richest first. Texts are UTF-8.
/// Copies share their bytes.
class PasteboardItem {
public:
    /// Makes a representation when a reader asks for it. Called on any thread, once for each request.
    using DataProvider = std::function<std::optional<Bytes>()>;

    struct Representation {
        std::string type;
        std::shared_ptr<const Bytes> bytes;  // null when `provider` makes them
        DataProvider provider;

        /// The bytes, made now if need be; null when the provider has none.
        std::shared_ptr<const Bytes> resolve() const;
    };

    static PasteboardItem withString(std::string text);

    /// Both replace an earlier representation of the same type, which keeps its place.
    void setData(std::string_view type, Bytes bytes);
    void setDataProvider(std::string_view type, DataProvider provider);
    void set(Representation representation);

    std::vector<std::string> types() const;
    std::optional<Bytes> data(std::string_view type) const;
    const Representation* find(std::string_view type) const;
    const std::vector<Representation>& representations() const { return representations_; }

private:
    std::vector<Representation> representations_;
};

}  // namespace quellio
