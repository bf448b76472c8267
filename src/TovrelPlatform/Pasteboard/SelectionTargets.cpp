#include "TovrelPlatform/Pasteboard/SelectionTargets.h"

#include <algorithm>

#include <QString>

#include "TovrelCore/Base/Text.h"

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

void offerFiles(PasteboardItem& offer, const std::string& urlsOnLines) {
    offer.setData(PasteboardType::kFileURL, text::joined(text::split(urlsOnLines, '\n'), "\r\n") + "\r\n");
    offer.setData(SelectionTarget::kCopiedFiles, "copy\n" + urlsOnLines);
}

/// Browsers read the address and a title on two lines of UTF-16.
void offerLink(PasteboardItem& offer, const std::string& url) {
    const std::u16string lines = text::toUtf16(url + "\n" + url);
    offer.setData(PasteboardType::kURL,
                  Bytes(reinterpret_cast<const char*>(lines.data()), lines.size() * sizeof(char16_t)));
}

}  // namespace

PasteboardItem selectionOffer(const std::vector<PasteboardItem>& items) {
    const PasteboardItem item = items.size() == 1 ? items.front() : merged(items);
    PasteboardItem offer;
    for (const Representation& representation : item.representations()) {
        const std::string& type = representation.type;
        if (type == PasteboardType::kString) {
            offerString(offer, representation);
        } else if (type == PasteboardType::kFileURL) {
            offerFiles(offer, item.data(type).value_or(""));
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
