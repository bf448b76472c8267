/*
 * Holds an item's representations in an ordered list with one entry for each type, which `set`
 * ensures for every way of adding one. An entry has either finished bytes or a provider, and
 * `data` looks it up and resolves it at the moment of asking.
 */
#include "TovrelPlatform/Pasteboard/PasteboardItem.h"

#include <algorithm>

namespace quellio {

std::shared_ptr<const Bytes> PasteboardItem::Representation::resolve() const {
    if (bytes) return bytes;
    std::optional<Bytes> made = provider();
    // Empty bytes still give a pointer; null means that the provider returned nothing.
    return made ? std::make_shared<const Bytes>(std::move(*made)) : nullptr;
}

PasteboardItem PasteboardItem::withString(std::string text) {
    PasteboardItem item;
    item.setData(PasteboardType::kString, std::move(text));
    return item;
}

void PasteboardItem::setData(std::string_view type, Bytes bytes) {
    set({.type = std::string(type), .bytes = std::make_shared<const Bytes>(std::move(bytes)), .provider = {}});
}

void PasteboardItem::setDataProvider(std::string_view type, DataProvider provider) {
    set({.type = std::string(type), .bytes = nullptr, .provider = std::move(provider)});
}

void PasteboardItem::set(Representation representation) {
    const auto existing = std::ranges::find(representations_, representation.type, &Representation::type);
    if (existing == representations_.end()) {
        representations_.push_back(std::move(representation));
    } else {
        *existing = std::move(representation);
    }
}

std::vector<std::string> PasteboardItem::types() const {
    std::vector<std::string> types;
    for (const Representation& representation : representations_) types.push_back(representation.type);
    return types;
}

std::optional<Bytes> PasteboardItem::data(std::string_view type) const {
    const Representation* representation = find(type);
    const auto bytes = representation ? representation->resolve() : nullptr;
    // The caller gets its own copy, and can move from it without touching the shared bytes.
    return bytes ? std::optional(*bytes) : std::nullopt;
}

// The pointer leads into the vector, so a later `set` that grows it leaves the pointer dangling.
const PasteboardItem::Representation* PasteboardItem::find(std::string_view type) const {
    const auto found = std::ranges::find(representations_, type, &Representation::type);
    return found == representations_.end() ? nullptr : &*found;
}

}  // namespace quellio
