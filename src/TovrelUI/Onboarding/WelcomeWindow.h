#pragma once

#include <functional>
#include <limits>

#include <QWidget>

#include "TovrelUI/Onboarding/WelcomeView.h"

namespace quellio {

/// The ordinary window around the welcome page, titled "Welcome to Quellio": closable, neither resizable nor
/// minimisable, as tall as its page and, when the page has all its rows, at least 540 by 520. Closing it hides it for
/// the next opening. Main thread only.
class WelcomeWindow : public QWidget {
public:
    static constexpr QSize kMinimumSize{540, 520};

    WelcomeWindow(AppModel& model, std::function<void()> onOpenStavel, std::function<void()> onOpenSettings,
                  bool offersUpdateChecks = true);

    WelcomeView& view() { return *view_; }
    /// Centres the window in the visible frame, shortened to fit it with its title bar where the page allows: on a
    /// small screen the room below the page goes first.
    void placeIn(QRect visibleFrame);
    /// When the person closes the window; not when the open-now button hides it.
    std::function<void()> onWillClose;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int pageHeight() const;
    void fixSize(QSize size);

    WelcomeView* view_;
    /// The most height that the visible frame leaves, once the window has been placed.
    int room_ = std::numeric_limits<int>::max();
};

}  // namespace quellio
