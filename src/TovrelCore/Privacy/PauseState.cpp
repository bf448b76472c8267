#include "TovrelCore/Privacy/PauseState.h"

#include <nlohmann/json.hpp>

#include "TovrelCore/Base/Json.h"

namespace quellio {
namespace {

constexpr const char* kActive = "active";
constexpr const char* kPausedIndefinitely = "pausedIndefinitely";
constexpr const char* kPausedUntil = "pausedUntil";
constexpr const char* kEnd = "_0";

}  // namespace

std::string PauseState::toJson() const {
    if (until_) return writeJson({{kPausedUntil, {{kEnd, until_->secondsSince1970}}}});
    return writeJson({{kind_ == Kind::active ? kActive : kPausedIndefinitely, Json::object()}});
}

PauseState PauseState::fromJson(std::string_view document) {
    const Json json = parseJson(document);
    if (json.count(kActive) + json.count(kPausedIndefinitely) + json.count(kPausedUntil) != 1) {
        throw JsonError("Invalid number of keys found, expected one.");
    }
    if (json.contains(kPausedUntil)) return pausedUntil({JsonReader(json).member(kPausedUntil).member(kEnd).number()});
    return json.contains(kActive) ? active() : pausedIndefinitely();
}

}  // namespace quellio
