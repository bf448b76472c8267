#pragma once

#include <string>

#include <QString>

#include "TovrelUI/Kit/PressButton.h"

namespace quellio {

/// A button of the hover bar: a symbol and, where there is room, a title, on a fill that brightens under the pointer.
class CardIconPillButton final : public PressButton {
public:
    struct Content {
        std::string symbolName;
        QString title;
        QString tooltip;  ///< also what a screen reader says
        qreal titledWidth = 0;

        bool operator==(const Content&) const = default;
    };

    /// Of the button, and of its width without a title.
    static constexpr int kSide = 24;

    explicit CardIconPillButton(QWidget* parent);

    const Content& content() const { return content_; }
    /// When animated, the old content fades into the new.
    void setContent(Content content, bool animated);
    void applyStyle(const QColor& foreground, const QColor& fill, const QColor& hoverFill);

    /// A button shows its title when it has been given the room.
    bool showsTitle() const { return width() > kSide; }

protected:
    void paintLabel(QPainter& painter) override;
    void hoverDidChange() override;

private:
    void paintContent(QPainter& painter, const Content& content, qreal opacity) const;

    Content content_;
    Content leavingContent_;
    QColor foreground_;
    QColor fill_;
    QColor hoverFill_;
    AnimatedValue<qreal> hover_;
    AnimatedValue<qreal> arrival_;
};

}  // namespace quellio
