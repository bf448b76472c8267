#include "TovrelPlatform/Pasteboard/SelectionTargets.h"

#include <algorithm>

#include <QString>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"

namespace quellio {
namespace {

using Representation = PasteboardItem::Representation;

std::vector<std::string> valuesOfType(const std::vector<PasteboardItem>& items, std::string_view type) {
    std::vector<std::string> values;
    for (const PasteboardItem& item : items) {
        if (auto value = item.data(type)) values.push_back(std::move(*value));
    }
    return values;
}

/// Several items as one, with the values of each type on separate lines.
PasteboardItem merged(const std::vector<PasteboardItem>& items) {
    const bool hasFiles = std::ranges::any_of(items, [](auto& item) { return item.find(PasteboardType::kFileURL); });
    PasteboardItem result;
    for (const PasteboardItem& item : items) {
        for (const Representation& representation : item.representations()) {
            if (result.find(representation.type)) continue;
            if (representation.type.starts_with("image/")) {
                // A reader that prefers pixels to the list of files would take the first image and lose the others.
                if (!hasFiles) result.set(representation);
                continue;
            }
            std::vector<std::string> values = valuesOfType(items, representation.type);
            values.erase(std::unique(values.begin(), values.end()), values.end());
            result.setData(representation.type, text::joined(values, "\n"));
        }
    }
    return result;
}

void offerUnder(PasteboardItem& offer, const char* target, Representation representation) {
    representation.type = target;
    offer.set(std::move(representation));
}

void offerString(PasteboardItem& offer, const Representation& string) {
    for (const char* target : {SelectionTarget::kUTF8String, PasteboardType::kString, SelectionTarget::kPlainText}) {
        offerUnder(offer, target, string);
    }
    offer.setDataProvider(SelectionTarget::kLatin1String, [string]() -> std::optional<Bytes> {
        const auto utf8 = string.resolve();
        if (!utf8) return std::nullopt;
        return QString::fromStdString(*utf8).toLatin1().toStdString();
    });
}

bool hasPictures(const std::vector<PasteboardItem>& items) {
    return std::ranges::any_of(items, [](const PasteboardItem& item) {
        return std::ranges::any_of(item.representations(),
                                   [](const Representation& each) { return each.type.starts_with("image/"); });
    });
}

/// The local paths of the files, one on each line. A path that is not UTF-8 goes as its file URI, whose escapes keep
/// its bytes: a reader that takes UTF-8 text drops a text with a single byte amiss, every path in it.
std::string pathLines(const std::string& urlsOnLines) {
    std::vector<std::string> paths;
    for (const std::string_view url : text::split(urlsOnLines, '\n')) {
        const auto parts = UrlParts::parse(url);
        const std::optional<std::string> path = parts ? parts->localFilePath() : std::nullopt;
        if (!path) continue;
        paths.push_back(text::isValidUtf8(*path) ? *path : fileUrl(*path));
    }
    return text::joined(paths, "\n");
}

void offerFiles(PasteboardItem& offer, const std::string& urlsOnLines, bool offersText) {
    offer.setData(PasteboardType::kFileURL, text::joined(text::split(urlsOnLines, '\n'), "\r\n") + "\r\n");
    offer.setData(SelectionTarget::kCopiedFiles, "copy\n" + urlsOnLines);
    // As the file managers here do, so that an editor or a terminal, which take only text, gets the paths.
    if (!offersText) return;
    const std::string paths = pathLines(urlsOnLines);
    if (paths.empty()) return;
    for (const char* target : {SelectionTarget::kUTF8String, PasteboardType::kString}) offer.setData(target, paths);
}

/// Browsers read the address and a title on two lines of UTF-16.
void offerLink(PasteboardItem& offer, const std::string& url) {
    const std::u16string lines = text::toUtf16(url + "\n" + url);
    offer.setData(PasteboardType::kURL,
                  Bytes(reinterpret_cast<const char*>(lines.data()), lines.size() * sizeof(char16_t)));
}

}  // namespace

PasteboardItem selectionOffer(const std::vector<PasteboardItem>& items, OfferRoute route) {
    const PasteboardItem item = items.size() == 1 ? items.front() : merged(items);
    PasteboardItem offer;
    for (const Representation& representation : item.representations()) {
        const std::string& type = representation.type;
        if (type == PasteboardType::kString) {
            offerString(offer, representation);
        } else if (type == PasteboardType::kFileURL) {
            // A picture goes as itself, never as the path of its private copy, also among several.
            const bool offersText =
                route == OfferRoute::selection && !item.find(PasteboardType::kString) && !hasPictures(items);
            offerFiles(offer, item.data(type).value_or(""), offersText);
        } else if (type == PasteboardType::kURL) {
            offerLink(offer, item.data(type).value_or(""));
        } else {
            offer.set(representation);
            if (type == PasteboardType::kRTF) offerUnder(offer, SelectionTarget::kApplicationRTF, representation);
        }
    }
    return offer;
}

}  // namespace quellio
