#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QImage>
#include <QString>

class QWidget;

namespace quellio {

enum class AlertSeverity { informational, warning, critical };

struct AlertButton {
    /// Escape presses the cancel button.
    enum class Role { normal, cancel, destructive };

    QString title;
    Role role = Role::normal;
};

/// A message with buttons, in a window of its own. All texts are plain. Return presses the first button, unless that
/// is destructive. The answer is the index of a button, or nothing when the window was closed without one.
struct Alert {
    AlertSeverity severity = AlertSeverity::warning;
    QString title;
    QString message;
    std::vector<AlertButton> buttons{{"OK"}};
    /// Shown in place of the severity's symbol, such as the application's icon.
    QImage picture;

    /// Blocks until it is answered: only for start-up, when nothing else may go on.
    std::optional<int> runModal() const;
    /// Returns at once. The alert blocks input to `parent`, if there is one, and goes away unanswered with it.
    QWidget* present(QWidget* parent, std::function<void(std::optional<int> answer)> onAnswer = {}) const;
};

}  // namespace quellio
