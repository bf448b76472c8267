#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "TovrelPlatform/X11/XSelectionWatch.h"

namespace quellio {

/// The settings that the desktop's XSETTINGS manager publishes, followed live. Main thread only.
class XSettings {
public:
    using Values = std::map<std::string, std::variant<std::int32_t, std::string>, std::less<>>;

    explicit XSettings(std::function<void()> onChanged);

    /// `Value` is `std::int32_t` or `std::string`.
    template <typename Value>
    std::optional<Value> value(std::string_view name) const {
        const auto found = values_.find(name);
        const Value* typed = found == values_.end() ? nullptr : std::get_if<Value>(&found->second);
        return typed ? std::optional(*typed) : std::nullopt;
    }

    /// The integers and strings of the manager's property, up to where it is damaged.
    static Values parse(std::string_view bytes);

private:
    void read();

    XSelectionWatch manager_;
    Subscription events_;
    Values values_;
};

}  // namespace quellio
