#pragma once

#include <functional>

#include <QWidget>

#include "TovrelUI/Onboarding/WelcomeView.h"

namespace quellio {

/// The ordinary window around the welcome page, titled "Welcome to Quellio": closable, neither resizable nor
/// minimisable, at least 540 by 520. Closing it hides it for the next opening. Main thread only.
class WelcomeWindow : public QWidget {
public:
    static constexpr QSize kMinimumSize{540, 520};

    WelcomeWindow(AppModel& model, std::function<void()> onOpenStavel, std::function<void()> onOpenSettings);

    WelcomeView& view() { return *view_; }
    /// When the person closes the window; not when the open-now button hides it.
    std::function<void()> onWillClose;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WelcomeView* view_;
};

}  // namespace quellio
