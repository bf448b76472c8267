#pragma once

#include <exception>
#include <functional>
#include <string>

namespace quellio {

/// The text of what `action` throws, or "no error".
inline std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace quellio
