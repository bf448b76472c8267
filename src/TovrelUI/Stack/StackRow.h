#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "TovrelCore/Base/Uuid.h"
#include "TovrelCore/Clips/ClipItem.h"

namespace quellio {

class AppModel;
class RoundSymbolButton;

/// One queued clip in the Paste Stack's list: its position, title and second line, tinted when it is the next to
/// paste. The pointer reveals a remove button; a double click pastes it out of turn; it can be dragged to another row
/// to reorder the stack, or out to another application. Main thread only.
class StackRow : public QWidget {
public:
    StackRow(AppModel& model, ClipRef clip, int index, QWidget* parent = nullptr);

    const ClipItem& clip() const { return *clip_; }
    int index() const { return index_; }
    bool isHovered() const { return isHovered_; }
    /// Shown in place of the ready caption while the pointer is on the row.
    RoundSymbolButton& removeButton() const { return *removeButton_; }
    /// Text elided in the middle, for addresses and paths that end in what matters.
    bool truncatesTitleInTheMiddle() const;
    /// The width of the position badge.
    qreal badgeWidth() const;

    /// The second line: the source application and the summary, or a one-line preview under a custom title.
    static std::string subtitle(const ClipItem& clip);
    /// Where a clip dragged onto the row of `targetID` lands: after it when it came from above, before it otherwise.
    static void reorder(AppModel& model, Uuid draggedID, Uuid targetID);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool hovered);

    AppModel& model_;
    ClipRef clip_;
    int index_;
    bool isHovered_ = false;
    std::optional<QPointF> pressPoint_;
    RoundSymbolButton* removeButton_;
};

}  // namespace quellio
