#pragma once

#include <gmock/gmock.h>

#include <QKeyEvent>
#include <QTest>

#include "Support/EventLoop.h"
#include "Support/ModelFixture.h"
#include "TovrelUI/Overlay/StavelOverlayView.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"
#include "TovrelUI/Panel/StavelPanelController.h"

namespace quellio {

/// The real card panel with its overlay, shown on the test's X server.
class OverlayTest : public testing::Test, public ModelFixture {
public:
    void showPanel() {
        controller.show();
        ASSERT_TRUE(waitUntil([&] { return panel.isActiveWindow(); }));
        drainEvents();
    }

    /// Through the panel's window, as a key from the keyboard comes.
    void press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
        QTest::keyClick(window.windowHandle(), key, modifiers);
        (void)text;
        drainEvents();
    }

    void typeIntoPanel(const QString& text) {
        for (const QChar character : text) {
            QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, character);
            QCoreApplication::sendEvent(panel.windowHandle(), &event);
        }
    }

    /// Through the widget's window, as a click of the mouse comes.
    static void click(QWidget& widget) {
        QTest::mouseClick(widget.window()->windowHandle(), Qt::LeftButton, {},
                          widget.mapTo(widget.window(), widget.rect().center()));
        drainEvents();
    }

    StavelPanelController controller{model(), {.visibleFrameOverride = [] { return QRect(0, 0, 1366, 768); }}};
    KeyableOverlayPanel& panel = controller.panel();
    StavelOverlayView& overlay = controller.overlay();
};

}  // namespace quellio
