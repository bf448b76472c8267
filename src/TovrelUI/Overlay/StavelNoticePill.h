#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QWidget>

namespace quellio {

class Label;
class ToolbarButton;
struct HotkeyRegistrationReport;

/// What needs the person's attention in the panel: for now, a global shortcut that failed to register.
struct StavelNotice {
    std::string message;

    /// The warning of the last registration, if any shortcut failed.
    static std::optional<StavelNotice> of(const HotkeyRegistrationReport& report);
    QString actionTitle() const;

    bool operator==(const StavelNotice&) const = default;
};

/// A one-line capsule with a tinted symbol, a message that gives way with an ellipsis and one action button, centred
/// in its row between the toolbar and the filter ribbon. It draws what it is given; the overlay chooses the notice.
class StavelNoticePill : public QWidget {
public:
    enum class Tone { warning, error };

    explicit StavelNoticePill(QWidget* parent = nullptr);

    /// The action is called when the button is pressed.
    std::function<void()> onAction;

    void setContent(const QString& message, const QString& actionTitle, Tone tone = Tone::error);
    void setCompactMode(bool isCompactMode);

    QString message() const;
    ToolbarButton& actionButton() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Pill;
    Pill* pill_;
};

}  // namespace quellio
