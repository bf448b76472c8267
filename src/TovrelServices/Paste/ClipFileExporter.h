#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/Date.h"

namespace quellio {

struct ClipItem;

/// Hands clips to other applications as real files, each in a short-lived private folder under one root.
/// Main thread only.
class ClipFileExporter {
public:
    static constexpr double kDefaultMaxAge = 24 * 60 * 60;
    static constexpr double kDefaultPruneInterval = 5 * 60;

    /// Times are in seconds. Nothing is created before the first export.
    explicit ClipFileExporter(std::filesystem::path rootDirectory, double maxAge = kDefaultMaxAge,
                              double pruneInterval = kDefaultPruneInterval, std::function<Date()> clock = Date::now);

    const std::filesystem::path& rootDirectory() const { return rootDirectory_; }

    /// Both return the new file's path. They throw `std::runtime_error`, and then leave nothing behind.
    std::filesystem::path exportFile(const std::filesystem::path& source, std::string_view name);
    std::filesystem::path exportData(const Bytes& bytes, std::string_view name);

    /// Removes the exports older than the maximum age. Returns false when the last pass is too recent for another.
    bool pruneExpiredExports(std::optional<Date> now = std::nullopt, bool force = false);
    void purgeAllExports();

    static std::string suggestedImageName(const ClipItem& clip);

    /// Any name as one visible path component of bounded length.
    static std::string safeFileName(std::string_view name);

    /// When an export folder was made, or nothing when the name is not one of ours.
    static std::optional<double> exportFolderSeconds(std::string_view name);

private:
    std::filesystem::path exportWith(std::string_view name,
                                     const std::function<void(const std::filesystem::path&)>& createFile);
    void removeExportsOlderThan(double cutoffSeconds) const;

    std::filesystem::path rootDirectory_;
    double maxAge_;
    double pruneInterval_;
    std::function<Date()> clock_;
    std::optional<Date> lastPruneAt_;
};

}  // namespace quellio
