/*
 * Writes each export into a new folder of its own under the root, named after the second of its
 * creation and a random id. That name is the only record of an export's age: pruning reads it
 * back, and leaves alone whatever does not parse. Each export first gives pruning a chance to run,
 * so no timer is needed here.
 */
#include "TovrelServices/Paste/ClipFileExporter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <QDateTime>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/Uuid.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Store/PrivateFiles.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;

// The limit covers the base and the extension together, in bytes rather than characters.
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxExtensionBytes = 16;
constexpr char kFallbackName[] = "Clip";

// Looks at the entry itself, so a link to a folder does not count. A failed lookup gives no folder
// either, instead of throwing.
bool isRealFolder(const fs::path& path) {
    std::error_code ignored;
    return fs::is_directory(fs::symlink_status(path, ignored));
}

void removeIfPossible(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Separators become dashes before trimming, and leading dots go last, so that the file is not
// hidden: " ..a/b:c " becomes "a-b-c". A name made of dots alone becomes empty.
std::string asVisiblePathComponent(std::string_view name) {
    std::string component(name);
    std::ranges::replace_if(
        component, [](char c) { return c == '/' || c == ':'; }, '-');
    std::erase(component, '\0');
    component = std::string(text::trimmed(component));
    return component.erase(0, component.find_first_not_of('.'));
}

/// With its dot; empty when the name has none.
std::string_view extensionOf(std::string_view name) {
    // Only the last dot counts: "a.tar.gz" gives ".gz", while "notes." gives nothing. An ending of
    // more than 16 bytes stays part of the base.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::size_t length = name.size() - dot - 1;
    return length > 0 && length <= kMaxExtensionBytes ? name.substr(dot) : std::string_view();
}

// Stops before the character that would pass the limit, so none is cut in half. With a limit of 5
// and characters of 2 bytes each, two are kept, or 4 bytes.
std::string_view wholeCharactersWithin(std::string_view name, std::size_t maxBytes) {
    std::size_t length = 0;
    for (const std::string_view character : text::characters(text::prefix(name, maxBytes))) {
        if (length + character.size() > maxBytes) break;
        length += character.size();
    }
    return name.substr(0, length);
}

std::string imageBaseName(const ClipItem& clip) {
    if (clip.customTitle && !text::isBlank(*clip.customTitle)) return std::string(text::trimmed(*clip.customTitle));
    // The file's own bytes, UTF-8 or not, so that the copy is called what the original is.
    if (!clip.filePaths.empty()) return clip.filePaths.front().native().stem();
    const auto created = QDateTime::fromSecsSinceEpoch(std::llround(std::floor(clip.createdAt.secondsSince1970)));
    return "Image " + created.toString(u"yyyy-MM-dd 'at' HH.mm.ss").toStdString();
}

}  // namespace

// A negative interval, or one that is not a number, becomes zero, and with zero no pass is ever
// too recent.
ClipFileExporter::ClipFileExporter(fs::path rootDirectory, double maxAge, double pruneInterval,
                                   std::function<Date()> clock)
    : rootDirectory_(std::move(rootDirectory)),
      maxAge_(maxAge),
      pruneInterval_(pruneInterval > 0 ? pruneInterval : 0),
      clock_(std::move(clock)) {}

fs::path ClipFileExporter::exportFile(const fs::path& source, std::string_view name) {
    // Checked before a folder is made. The link itself is examined, so a link to a regular file is
    // refused as well.
    if (!fs::is_regular_file(fs::symlink_status(source))) {
        throw fs::filesystem_error("Only a regular file can be exported", source,
                                   std::make_error_code(std::errc::invalid_argument));
    }
    return exportWith(name, [&](const fs::path& file) { copyRegularFileSecurely(source, file); });
}

fs::path ClipFileExporter::exportData(const Bytes& bytes, std::string_view name) {
    return exportWith(name, [&](const fs::path& file) { writePrivateNewFile(bytes, file, "exported clip"); });
}

fs::path ClipFileExporter::exportWith(std::string_view name, const std::function<void(const fs::path&)>& createFile) {
    const Date now = clock_();
    pruneExpiredExports(now);

    const auto seconds = static_cast<std::int64_t>(now.secondsSince1970);
    const fs::path folder = rootDirectory_ / text::concat(seconds, "-", Uuid::random().string());
    const fs::path file = folder / safeFileName(name);
    createPrivateDirectory(rootDirectory_);
    createPrivateDirectory(folder);
    // The folder was made for this one file, so it goes too when the file cannot be written, and
    // the caller gets the original error.
    try {
        createFile(file);
    } catch (...) {
        removeIfPossible(folder);
        throw;
    }
    return file;
}

bool ClipFileExporter::pruneExpiredExports(std::optional<Date> now, bool force) {
    const Date date = now ? *now : clock_();
    // A clock set back does not hold up pruning. After a pass at 1000 with an interval of 300, a
    // call at 1200 is skipped, while calls at 1300 and at 900 both run.
    if (!force && lastPruneAt_ && date >= *lastPruneAt_ && date - *lastPruneAt_ < pruneInterval_) return false;
    lastPruneAt_ = date;
    removeExportsOlderThan(date.secondsSince1970 - maxAge_);
    return true;
}

void ClipFileExporter::purgeAllExports() {
    lastPruneAt_ = clock_();
    // Every finite time is below infinity, so age no longer matters, but the name still has to be
    // that of an export.
    removeExportsOlderThan(std::numeric_limits<double>::infinity());
}

void ClipFileExporter::removeExportsOlderThan(double cutoffSeconds) const {
    if (!isRealFolder(rootDirectory_)) return;
    std::error_code error;
    for (fs::directory_iterator entry(rootDirectory_, error), end; entry != end; entry.increment(error)) {
        const auto seconds = exportFolderSeconds(entry->path().filename().native());
        // The name is tested first, so the file system is asked only about folders old enough to
        // go.
        if (seconds && *seconds < cutoffSeconds && isRealFolder(entry->path())) removeIfPossible(entry->path());
    }
}

std::string ClipFileExporter::suggestedImageName(const ClipItem& clip) {
    return imageBaseName(clip) + ".png";
}

std::string ClipFileExporter::safeFileName(std::string_view name) {
    const std::string component = asVisiblePathComponent(name);
    const std::string_view extension = extensionOf(component);
    // The extension is kept whole and the base gives way: with ".png", 196 bytes remain for the
    // base.
    const std::string_view base = wholeCharactersWithin(
        std::string_view(component).substr(0, component.size() - extension.size()), kMaxNameBytes - extension.size());
    return text::concat(base.empty() ? kFallbackName : base, extension);
}

std::optional<double> ClipFileExporter::exportFolderSeconds(std::string_view name) {
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || !Uuid::parse(name.substr(dash + 1))) return std::nullopt;
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, seconds);
    // The digits must reach right up to the dash, so "12a-" before an id is refused. A negative
    // number is refused too, as its sign is taken for the dash.
    if (error != std::errc() || end != name.data() + dash) return std::nullopt;
    return static_cast<double>(seconds);
}

}  // namespace quellio
