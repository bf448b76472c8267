#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TovrelCore/Store/TovrelStoreRecovery.h"

namespace quellio {

/// The texts of the alert that offers a way out of a damaged database at launch. The texts are fixed English.
struct LaunchRecoveryPromptModel {
    std::string title;
    std::string message;
    /// From the first, the default, on.
    std::vector<std::string> buttonTitles;
    /// Whether the first button restores the backup that was found.
    bool offersRestore = false;

    /// What an integrity check's or SQLite's own words about the damage mean, said plainly for the prompt; the log
    /// keeps those words.
    static std::string plainDamage(std::string_view detail);
    /// `formatDate` writes the backup's modification date for the person; the folders are named from `storeFolder`.
    static LaunchRecoveryPromptModel make(const BackupScanResult& scanResult, std::string_view detail,
                                          const std::function<std::string(Date)>& formatDate,
                                          const std::filesystem::path& storeFolder);

    bool operator==(const LaunchRecoveryPromptModel&) const = default;
};

}  // namespace quellio
