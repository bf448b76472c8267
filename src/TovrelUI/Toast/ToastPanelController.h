#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QRect>
#include <QString>
#include <QTimer>

#include "TovrelUI/Kit/AnimatedValue.h"

class QWidget;

namespace quellio {

class OverlayWindow;

/// A short message in a dark capsule near the bottom of the screen under the pointer, for when the card panel cannot
/// show it: how a paste went, with at most one action, or any toast while the panel is hidden or a window stands over
/// it. Over such a window it stands just above it. It never takes the keyboard, and a toast without an action lets
/// clicks through to the window below. A newer toast replaces the one on screen; each toast has a generation, and only
/// the timer and the exit of the current one may hide the window. Main thread only.
class ToastPanelController {
public:
    static constexpr std::chrono::milliseconds kShortDuration{2400};
    static constexpr std::chrono::milliseconds kActionDuration{4800};

    ToastPanelController();
    /// The frame of the window of ours that stands in front of the panel, which a toast stands just above; none for
    /// the bottom of the screen.
    std::function<std::optional<QRect>()> frontWindowFrame;

    ~ToastPanelController();
    ToastPanelController(const ToastPanelController&) = delete;
    ToastPanelController& operator=(const ToastPanelController&) = delete;

    /// An empty message, or no screen at all, changes nothing; nor does the message on screen again without the action
    /// that it shows.
    void present(const QString& message, std::optional<QString> actionTitle, std::chrono::milliseconds duration,
                 std::function<void()> onAction = {});
    /// Tells the toast of `generation` anew in other words, for `duration` from now, as long as it is still on screen,
    /// leaving too, and no newer toast has replaced it; it keeps no action, and with nothing left to say it goes at
    /// once. False, changing nothing, otherwise.
    bool renew(std::uint64_t generation, const QString& message, std::chrono::milliseconds duration);
    /// Takes the toast away at once.
    void hideImmediate();

    std::uint64_t generation() const { return generation_; }
    /// What the toast on screen says, or the last one said.
    const QString& message() const { return message_; }
    OverlayWindow& panel() const { return *panel_; }
    /// The capsule, and its action button while it has one.
    QWidget& hud() const;
    QWidget* actionButton() const;
    bool isShowing() const;
    /// Whether clicks go through to the window below, as they do unless the toast has an action.
    bool letsClicksThrough() const { return isClickThrough_; }

    /// The widest a toast may be on a visible frame of this width.
    static int maxWidth(int visibleFrameWidth);

private:
    class HUD;

    void dismiss(std::uint64_t expectedGeneration);
    void setLift(qreal lift);
    void setClickThrough(bool isClickThrough);

    std::unique_ptr<OverlayWindow> panel_;
    HUD* hud_;
    std::uint64_t generation_ = 0;
    QTimer hideTimer_;
    AnimatedValue<qreal> opacity_;
    /// How far below its resting place the capsule is: 0 at rest, 1 eight points lower.
    AnimatedValue<qreal> lift_;
    std::optional<std::uint64_t> leavingGeneration_;
    QString message_;
    bool hasAction_ = false;
    bool isClickThrough_ = true;
};

}  // namespace quellio
