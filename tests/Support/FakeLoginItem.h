/*
 * Keeps a login item's state in memory and hands out callbacks that read and change it.
 */
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "TovrelServices/Model/LoginItemRegistrar.h"

namespace quellio {

/// A login item that the test switches between answers.
struct FakeLoginItem {
    LoginItemRegistrationState state{LoginItemRegistrationState::Kind::notRegistered};
    std::optional<std::string> failure;

    // The callbacks hold `this`, so the item must outlive the registrar and stay in place. With
    // `failure` set, a change throws before it touches `state`; asking for the status still works.
    LoginItemRegistrar registrar() {
        const auto change = [this](LoginItemRegistrationState::Kind after) {
            if (failure) throw std::runtime_error(*failure);
            state.kind = after;
            return state;
        };
        return {.status = [this] { return state; },
                .registerItem = [change] { return change(LoginItemRegistrationState::Kind::enabled); },
                .unregisterItem = [change] { return change(LoginItemRegistrationState::Kind::notRegistered); }};
    }
};

}  // namespace quellio
