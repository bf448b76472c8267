#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QImage>
#include <QWidget>

class QDrag;

namespace quellio {

/// The application itself as a tile that can be dragged into a list of applications: its icon, its name, a hint and a
/// grip. The drag carries the bundle's file URL and offers only a copy. For assistive technology the tile is a button
/// that shows the bundle in the file manager, from where it can be dragged as well. Main thread only.
class DraggableAppTile : public QWidget {
public:
    static constexpr QSize kDefaultSize{268, 46};
    /// How far the pointer moves, held down, before a drag starts.
    static constexpr qreal kDragThreshold = 3;

    DraggableAppTile(std::optional<std::filesystem::path> appURL, QImage appIcon,
                     std::function<void(bool isDragging)> onDragStateChanged, QWidget* parent = nullptr);

    void setAppURL(std::optional<std::filesystem::path> appURL);
    void setAppIcon(QImage appIcon);
    void setHighContrast(bool isHighContrast);
    std::function<void(bool isDragging)> onDragStateChanged;
    /// Takes the place of the file manager when the tile is pressed through assistive technology.
    std::function<void(const std::filesystem::path&)> onRevealInFinder;
    /// Takes the place of Qt's drag loop, which waits for the drop: for tests.
    std::function<void(QDrag&)> dragRunner;

    bool isHovered() const { return isHovered_; }
    bool isDragging() const { return isDragging_; }
    /// Whether the tile stands for an application bundle that can be dragged or shown.
    bool canDrag() const;
    /// The drag of the bundle, with a picture of the tile; none without a bundle.
    std::unique_ptr<QDrag> makeDrag();
    /// The press of assistive technology: shows the bundle, or does nothing and says so.
    bool performAccessibilityPress();

    struct Look {
        QColor fill;
        QColor border;
        qreal borderWidth = 1;
    };
    static Look look(bool isDark, bool isHighContrast, bool isHovered, bool isDragging, const QColor& accent);

    QSize sizeHint() const override { return kDefaultSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void runDrag();
    void setDragging(bool isDragging);
    void updateCursor();

    std::optional<std::filesystem::path> appURL_;
    QImage appIcon_;
    bool isHighContrast_ = false;
    std::optional<QPointF> mouseDownPoint_;
    bool isHovered_ = false;
    bool isDragging_ = false;
};

}  // namespace quellio
