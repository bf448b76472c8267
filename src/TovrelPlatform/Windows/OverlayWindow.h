#pragma once

#include <cstdint>
#include <optional>

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include "TovrelPlatform/Async/DelayedCall.h"

namespace quellio {

/// What an overlay is for; also its `WM_WINDOW_ROLE`. Panel, sheet and popover take the keyboard, the others never do.
enum class OverlayRole { panel, loupe, sheet, popover, toast, guide, stack };

/// A borderless window above all others, which the window manager neither moves nor activates. Place it with
/// `setGeometry`, then `show()` and `hide()` it like any widget. One that takes the keyboard does so when it is shown
/// or clicked; when it hides, the keyboard returns to the overlay shown before it, else to the window that had it.
///
/// The window paints no background of its own where a compositor runs. Without one it is opaque, starts from the
/// palette's window colour unless its content covers it, and is cut to `outline()`. It has an alpha channel only while
/// a compositor runs; one made before a compositor came or went is made again, with or without, once it is hidden.
class OverlayWindow : public QWidget {
public:
    /// A parent only owns the window; it is placed in screen coordinates all the same.
    explicit OverlayWindow(OverlayRole role, QWidget* parent = nullptr);
    ~OverlayWindow() override;

    OverlayRole role() const { return role_; }
    void setVisible(bool visible) override;

    /// Raises a visible overlay, with the overlays that it owns, and, if its role allows, gives it the keyboard again.
    void bringToFront();
    /// Whether the overlay is visible, no other program's window lies over it and, if its role takes the keyboard, the
    /// keyboard is with it or with another window of ours. Without an X display, whether it is visible.
    bool isInFront() const;
    /// Whether clicks pass through to the window below.
    void setClickThrough(bool isClickThrough);

    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    /// The region to which the X server cuts the window, which it both draws and takes clicks in, in the window's
    /// logical pixels; empty while the window is not cut. The server gets it in device pixels.
    const QRegion& shape() const { return shape_; }

    /// Tells the window that its content paints every pixel of it opaque where no compositor runs, so that the window
    /// need not be filled first.
    void setContentIsOpaqueWithoutCompositor(bool isOpaque) { isContentOpaqueWithoutCompositor_ = isOpaque; }

    /// Whether a compositor runs, so that translucent pixels show what is behind them. Cheap enough for every paint.
    static bool isCompositing();
    /// Whether the window's pixels have an alpha channel: when it was made while a compositor ran.
    bool hasAlphaChannel() const { return testAttribute(Qt::WA_TranslucentBackground); }

protected:
    /// The window's shape: a rectangle with `cornerRadius()` unless overridden. It is read when the window is shown or
    /// resized; call `updateShape()` when it changes otherwise.
    virtual QPainterPath outline() const;
    void updateShape();

    bool event(QEvent* event) override;

private:
    bool takesKeyboard() const;
    void takeKeyboard();
    /// Once the window is hidden and the event loop is free, makes the X window again when it should have an alpha
    /// channel and has none, or the other way round.
    void matchAlphaChannelToCompositor();
    bool needsFilling() const;

    OverlayRole role_;
    qreal cornerRadius_ = 0;
    /// The last outline cut out without a compositor, the size of the X window then, and its region in logical and
    /// in device pixels.
    std::optional<QPainterPath> shapedOutline_;
    QSize shapedPixels_;
    QRegion shapedRegion_;
    QRegion shapedDeviceRegion_;
    /// What the X window `shapedWindow_` was last cut to, and at what size in device pixels.
    QRegion shape_;
    std::uint32_t shapedWindow_ = 0;
    QSize shapedWindowPixels_;
    bool isContentOpaqueWithoutCompositor_ = false;
    DelayedCall alphaChannelMatch_;
};

/// Returns once the display has carried out all that Qt has sent it: windows are mapped, and flushed frames drawn.
void waitForDisplayServer();

/// Shows an ordinary window, raises it and gives it the keyboard, whichever application is in front.
void presentWindow(QWidget& window);

}  // namespace quellio
