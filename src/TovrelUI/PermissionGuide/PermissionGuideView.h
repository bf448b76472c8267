#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "TovrelCore/Base/Signal.h"
#include "TovrelCore/Permission/DirectPastePermissionCopy.h"
#include "TovrelUI/Kit/AccessibilityDisplayOptions.h"
#include "TovrelUI/Kit/AnimatedValue.h"

namespace quellio {

class DraggableAppTile;
class PressButton;

/// Drag the application into the settings list, or press + there and pick it.
enum class PermissionGuidePresentationMode { dragTile, externalPlusBar };
enum class PermissionGuideVisualState { waiting, granted };

/// What the guide shows, made anew by its controller at every change.
struct PermissionGuideContent {
    PermissionGuidePresentationMode mode = PermissionGuidePresentationMode::dragTile;
    PermissionGuideVisualState status = PermissionGuideVisualState::waiting;
    DirectPastePermissionCopy permissionCopy = DirectPastePermissionCopy::current();
    std::optional<std::filesystem::path> appURL;
    QImage appIcon;
    bool showResetAction = false;
    std::function<void()> onDismiss = [] {};
    std::function<void()> onReset;
    std::function<void(bool isDragging)> onDragStateChanged;
};

/// The card inside the permission guide: an instruction with the draggable application or its icon, a status line with
/// an optional reset, and a close button; once access arrives, a green seal and a confirmation. It never takes the
/// keyboard. Main thread only.
class PermissionGuideView : public QWidget {
public:
    explicit PermissionGuideView(PermissionGuideContent content, QWidget* parent = nullptr);
    ~PermissionGuideView() override;

    static QSize cardSize(PermissionGuidePresentationMode mode);

    const PermissionGuideContent& content() const { return content_; }
    /// A change of status fades between the faces.
    void setContent(PermissionGuideContent content);
    /// Stands in for the desktop's contrast and transparency settings; absent follows them.
    void setAccessibilityOptionsOverride(std::optional<AccessibilityDisplayOptions> options);
    /// The panel's scale about the middle while it appears or leaves.
    void setContentScale(qreal scale);

    bool isHighContrast() const;
    bool hasOpaqueSurface() const;
    bool isFaceTransitionRunning() const;
    /// The duration of the last change of face, in seconds.
    qreal lastTransitionSeconds() const { return lastTransitionSeconds_; }
    bool isSealBouncing() const;

    PressButton& closeButton() const { return *closeButton_; }
    PressButton& resetButton() const { return *resetButton_; }
    DraggableAppTile& tile() const { return *tile_; }

    QSize sizeHint() const override { return cardSize(content_.mode); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout;
    Layout layout() const;
    void applyContent();
    void placeChildren();
    void paintFace(QPainter& painter, const Layout& layout) const;

    PermissionGuideContent content_;
    std::optional<AccessibilityDisplayOptions> optionsOverride_;
    qreal contentScale_ = 1;
    PressButton* closeButton_;
    PressButton* resetButton_;
    DraggableAppTile* tile_;
    QPixmap leavingFace_;
    AnimatedValue<qreal> transition_;
    AnimatedValue<qreal> sealScale_;
    qreal lastTransitionSeconds_ = 0;
    Subscription appearanceObserver_;
};

}  // namespace quellio
