#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

class QUrl;

/// Hands links and files to other applications through the desktop's opener, `xdg-open`, never through a shell and
/// without waiting for them. What the opener says reaches the log as ours. Main thread only.
namespace quellio::workspace {

/// Sees every request first, such as a test that notes them; an answer means that the request was taken care of.
using Interceptor = std::function<std::optional<bool>(const QUrl& url)>;
void setInterceptor(Interceptor interceptor);

/// Whether an application could be started for it.
bool openUrl(std::string_view url);
bool openFile(const std::filesystem::path& file);
/// Selects the file in the file manager, or failing that opens its folder.
void revealFile(const std::filesystem::path& file);

}  // namespace quellio::workspace
