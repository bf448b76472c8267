#include <gmock/gmock.h>

#include <chrono>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "Support/Core/ChildProcess.h"
#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "Support/UserInput.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Windows/OverlayWindow.h"
#include "TovrelUI/Cards/ClipCardConfiguration.h"
#include "TovrelUI/Overlay/StavelOverlayView.h"
#include "TovrelUI/Panel/ClipDragImage.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Panel/StavelPanelController.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio {
namespace {

constexpr QRgb kBehind = 0xFFFF00FF;
constexpr QRect kBehindFrame(100, 100, 640, 420);

/// Qt's window for the picture that follows the pointer, while a drag runs.
QWindow* dragPictureWindow() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->type() == Qt::ToolTip &&
            window->flags().testFlag(Qt::WindowTransparentForInput)) {
            return window;
        }
    }
    return nullptr;
}

/// How many pixels of the screen differ from the picture laid over a plain window: where the picture is opaque the
/// screen shows it, and where it is clear, the window behind. Its antialiased edges may show either.
int misdrawnPixels(const QImage& screen, const QImage& picture) {
    if (screen.size() != picture.size()) return picture.width() * picture.height();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb drawn = picture.pixel(x, y);
            const QRgb shown = screen.pixel(x, y) | 0xFF000000;
            if ((qAlpha(drawn) == 255 && shown != drawn) || (qAlpha(drawn) == 0 && shown != kBehind)) ++count;
        }
    }
    return count;
}

class ClipDrag : public testing::Test, public ModelFixture {
public:
    ClipDrag() {
        behind.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor::fromRgb(kBehind));
        behind.setPalette(palette);
        behind.setAutoFillBackground(true);
        behind.setGeometry(kBehindFrame);
        behind.show();
    }

    /// Drags the first card, and with it the selection that it belongs to, out of the panel onto the plain window, and
    /// answers how many pixels of the screen under the picture that follows the pointer are not as the picture and
    /// the window behind it would have them, once the screen has caught up with the pointer.
    int misdrawnPixelsWhileDragging(std::size_t selected) {
        const ClipRef clip = (*model().visibleItems())[0];
        model().selectSingle(clip->id);
        for (std::size_t index = 1; index < selected; ++index)
            model().extendSelection((*model().visibleItems())[index]->id);
        controller.show();
        StavelCardStripNSView& strip = controller.overlay().cardStrip();
        if (!waitUntil([&] { return panel.isActiveWindow(); })) return -1;
        const QPoint card = strip.mapToGlobal(strip.entryFrame(0).center()).toPoint();
        userInput::movePointer(card);
        if (!waitUntil([&] { return strip.cardConfiguration(0).isHovered; })) return -1;
        const QImage picture = ClipDragImage::of(clip, selected, model(), 1).pixmap.toImage();

        int misdrawn = -1;
        bool isOverTheWindow = false;
        const auto start = std::chrono::steady_clock::now();
        QTimer watch;  // it runs inside the drag's own event loop
        watch.callOnTimeout([&] {
            const QWindow* shown = dragPictureWindow();
            if (!shown) return;
            if (!std::exchange(isOverTheWindow, true)) return userInput::movePointer(kBehindFrame.center());
            if (!kBehindFrame.contains(shown->geometry())) return;
            waitForDisplayServer();
            const QImage screen =
                shown->screen()->grabWindow(0, shown->x(), shown->y(), shown->width(), shown->height()).toImage();
            misdrawn = misdrawnPixels(screen.convertToFormat(QImage::Format_ARGB32),
                                      picture.convertToFormat(QImage::Format_ARGB32));
            // A compositor draws the screen in its own time.
            if (misdrawn > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) return;
            watch.stop();
            userInput::releaseButton();
        });
        watch.start(20);
        userInput::pressButton();
        userInput::movePointer(card - QPoint(0, 12));
        if (!waitUntil([&] { return !watch.isActive(); })) return -1;
        return misdrawn;
    }

    StavelPanelController controller{model(), {.visibleFrameOverride = [] { return QRect(0, 0, 1366, 768); }}};
    KeyableOverlayPanel& panel = controller.panel();
    QWidget behind;
};

TEST_F(ClipDrag, ThePictureHasTheCardsShapeWithAndWithoutACompositor) {
    captureAll({"third", "second", "A card on its way out"});
    // One card in light, a pile of three in dark.
    for (const auto& [isDark, selected] : {std::pair{false, 1}, std::pair{true, 3}}) {
        SystemAppearance::setOverride(SystemAppearance{.isDark = isDark});
        ASSERT_TRUE(waitUntil([] { return !OverlayWindow::isCompositing(); }));
        EXPECT_EQ(misdrawnPixelsWhileDragging(selected), 0) << "without a compositor, dark " << isDark;

        const ChildProcess compositor({"xcompmgr"});
        ASSERT_TRUE(waitUntil([] { return OverlayWindow::isCompositing(); }));
        EXPECT_EQ(misdrawnPixelsWhileDragging(selected), 0) << "with a compositor, dark " << isDark;
    }
    SystemAppearance::setOverride(std::nullopt);
}

}  // namespace
}  // namespace quellio
