#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quellio {

/// Keeps a listener connected to a `Signal` for as long as it lives. Either may be destroyed first.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<void> listener) : listener_(std::move(listener)) {}
    Subscription(Subscription&&) = default;
    Subscription& operator=(Subscription&&) = default;

    void reset() { listener_.reset(); }
    explicit operator bool() const { return listener_ != nullptr; }

private:
    std::shared_ptr<void> listener_;
};

/// An event with any number of listeners, all on one thread. A listener may connect, disconnect or destroy the signal
/// while it is being sent.
template <typename... Arguments>
class Signal {
public:
    using Listener = std::function<void(Arguments...)>;

    Subscription connect(Listener listener) const {
        std::erase_if(listeners_, [](const auto& each) { return each.expired(); });
        auto owned = std::make_shared<Listener>(std::move(listener));
        listeners_.push_back(owned);
        return Subscription(std::move(owned));
    }

    void send(Arguments... arguments) const {
        const auto listeners = listeners_;
        for (const auto& each : listeners) {
            if (const auto listener = each.lock()) (*listener)(arguments...);
        }
    }

private:
    // Listening does not change what is listened to, so a const owner can be observed.
    mutable std::vector<std::weak_ptr<Listener>> listeners_;
};

}  // namespace quellio
