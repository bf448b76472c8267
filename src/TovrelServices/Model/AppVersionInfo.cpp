#include "TovrelServices/Model/AppVersionInfo.h"

#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

std::string trimmedOr(std::string_view value, std::string_view fallback) {
    return std::string(text::isBlank(value) ? fallback : text::trimmed(value));
}

std::string versionAndBuild(const AppVersionInfo& info) {
    return info.shortVersion + " (Build " + info.buildNumber + ")";
}

}  // namespace

AppVersionInfo AppVersionInfo::current() {
    return withFallbacks(PROJECT_VERSION, QUELLIO_BUILD_NUMBER, QUELLIO_COPYRIGHT);
}

AppVersionInfo AppVersionInfo::withFallbacks(std::string_view shortVersion, std::string_view buildNumber,
                                             std::string_view copyright) {
    return {trimmedOr(shortVersion, "1.0.0"), trimmedOr(buildNumber, "1"), trimmedOr(copyright, kDefaultCopyright)};
}

std::string AppVersionInfo::displayString() const {
    return "Version " + versionAndBuild(*this);
}

std::string AppVersionInfo::clipboardSummary() const {
    return "Quellio " + versionAndBuild(*this);
}

}  // namespace quellio
