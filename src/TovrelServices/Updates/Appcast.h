#pragma once

#include <optional>
#include <string>

#include <QByteArray>
#include <QUrl>

namespace quellio {

/// One release that the update feed announces.
struct AppcastItem {
    /// Compared with this build's number.
    std::string version;
    /// What people call it, such as "1.2.0".
    std::string displayVersion;
    /// Always an https address.
    QUrl page;
};

/// The update feed: RSS whose items hold a `version`, an optional `shortVersionString` and a `link`. The two versions
/// may be in any namespace, and may be attributes of the item's `enclosure`.
namespace Appcast {

/// The release with the highest version; nothing for a feed without items. Throws `std::runtime_error` when the feed is
/// malformed.
std::optional<AppcastItem> newestItem(const QByteArray& feed);

}  // namespace Appcast
}  // namespace quellio
