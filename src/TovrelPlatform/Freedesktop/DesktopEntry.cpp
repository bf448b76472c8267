/*
 * Reads the main group of a desktop file into a map, and writes such files whole. The map keeps
 * values as the file escapes them: `read` only trims, and `value` undoes the escapes at each
 * lookup, so the queries built on it see plain text. In the other direction, `stringValue` and
 * `execValue` make escaped text that a caller can place in what it hands to `write`.
 */
#include "TovrelPlatform/Freedesktop/DesktopEntry.h"

#include <algorithm>
#include <fstream>

#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

/// A backslash and the letter stand for the character at the same index.
constexpr std::string_view kEscapeLetters = "ntr\\s";
constexpr std::string_view kEscapedCharacters = "\n\t\r\\ ";

std::string unescaped(std::string_view value) {
    std::string result;
    for (std::size_t at = 0; at < value.size(); ++at) {
        // An unknown escape such as `\;`, or a backslash at the very end, is no match and stays as
        // it is.
        const auto escape =
            value[at] == '\\' && at + 1 < value.size() ? kEscapeLetters.find(value[at + 1]) : value.npos;
        result += escape == value.npos ? value[at] : kEscapedCharacters[escape];
        if (escape != value.npos) ++at;
    }
    return result;
}

std::string escaped(std::string_view value) {
    std::string result;
    for (const char character : value) {
        // A space is written plainly, although `unescaped` also accepts `\s` for it.
        const auto escape = character == ' ' ? value.npos : kEscapedCharacters.find(character);
        result += escape == value.npos ? std::string{character} : std::string{'\\', kEscapeLetters[escape]};
    }
    return result;
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::read(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::file_size(file, error) > kMaxFileBytes || error) return std::nullopt;

    std::optional<DesktopEntry> entry;
    std::ifstream lines(file);
    for (std::string rawLine; std::getline(lines, rawLine);) {
        const std::string_view line = text::trimmed(rawLine);
        const std::size_t equals = line.find('=');
        if (line.starts_with('[')) {
            // The next group's header ends the reading, so that its keys cannot mix with those of
            // the main group.
            if (entry) break;
            if (line == "[Desktop Entry]") entry.emplace();
        } else if (entry && equals != line.npos && !line.starts_with('#')) {
            // The first of two equal keys wins, because `emplace` does not overwrite. Only the
            // first equals sign splits the line: `Exec=a --b=c` gives `a --b=c`.
            entry->values_.emplace(text::trimmed(line.substr(0, equals)), text::trimmed(line.substr(equals + 1)));
        }
    }
    return entry;
}

void DesktopEntry::write(const std::filesystem::path& file, std::string_view text) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) throw std::filesystem::filesystem_error("Could not make the folder", file.parent_path(), error);

    QSaveFile entry(QFile::decodeName(file.c_str()));
    // Cleared so that an older error is not reported as the cause; if the failure sets none, `EIO`
    // stands in.
    errno = 0;
    if (!entry.open(QIODevice::WriteOnly) || entry.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
        !entry.commit()) {
        throw std::filesystem::filesystem_error("Could not write the file", file,
                                                std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    }
}

std::string DesktopEntry::stringValue(std::string_view value) {
    return escaped(value);
}

std::string DesktopEntry::execValue(const std::filesystem::path& program) {
    // Two layers, which a reader undoes in reverse: first the quoting of the argument, then the
    // escapes of a string value. The path `/a$b%` becomes `"/a\$b%%"` and then `"/a\\$b%%"`.
    std::string argument = "\"";
    for (const char character : program.native()) {
        if (std::string_view("\"`$\\").find(character) != std::string_view::npos) argument += '\\';
        if (character == '%') argument += '%';
        argument += character;
    }
    return escaped(argument + '"');
}

std::string DesktopEntry::value(std::string_view key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? std::string() : text::repairedUtf8(unescaped(found->second));
}

std::string DesktopEntry::localizedValue(std::string_view key) const {
    const std::string locale = QLocale::system().name().toStdString();
    // For `de_AT` this tries `key[de_AT]`, then `key[de]`, and at last the bare key. An empty
    // translation counts as absent.
    for (const std::string& language : {locale, locale.substr(0, locale.find('_'))}) {
        if (std::string localized = value(text::concat(key, "[", language, "]")); !localized.empty()) return localized;
    }
    return value(key);
}

bool DesktopEntry::hasCategory(std::string_view category) const {
    const std::string categories = value("Categories");
    // Whole items are compared, so `Audio` is not found in `AudioVideo;`.
    return std::ranges::count(text::split(categories, ';'), category) > 0;
}

}  // namespace quellio
