#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TovrelCore/Base/Date.h"

namespace quellio {

/// The user's switch that stops capture for a while or until further notice. Every launch starts active.
class PauseState {
public:
    enum class Kind { active, pausedIndefinitely, pausedUntil };

    PauseState() = default;
    static PauseState active() { return {}; }
    static PauseState pausedIndefinitely() { return {Kind::pausedIndefinitely, std::nullopt}; }
    static PauseState pausedUntil(Date end) { return {Kind::pausedUntil, end}; }

    Kind kind() const { return kind_; }
    /// The end of a timed pause.
    std::optional<Date> until() const { return until_; }
    /// A timed pause is over at its end, without anyone resetting the state.
    bool isPaused(Date at) const { return until_ ? at < *until_ : kind_ == Kind::pausedIndefinitely; }

    /// An object whose one key names the case. Reading throws `JsonError`.
    std::string toJson() const;
    static PauseState fromJson(std::string_view document);

    bool operator==(const PauseState&) const = default;

private:
    PauseState(Kind kind, std::optional<Date> until) : kind_(kind), until_(until) {}

    Kind kind_ = Kind::active;
    std::optional<Date> until_;
};

}  // namespace quellio
