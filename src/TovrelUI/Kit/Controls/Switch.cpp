/*
 * Draws an on/off switch over a checkable button and tells assistive technology about it. The
 * checked state decides where the knob belongs, and `knobPosition_` follows it between 0 (off) and
 * 1 (on), repainting as it goes. Both ways to change the state, from code and by a click, end in
 * `moveKnob`; only the click goes on to `onToggle`.
 */
#include "TovrelUI/Kit/Controls/Switch.h"

#include <QAccessibleWidget>
#include <QPainter>

#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/FocusRing.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/SystemColors.h"

namespace quellio {
namespace {

constexpr qreal kKnobInset = 2;
constexpr qreal kDisabledOpacity = 0.45;

/// Qt's own element for a checkable button toggles it without a click, so the setting would not be written.
class SwitchElement : public QAccessibleWidget {
public:
    explicit SwitchElement(Switch* control) : QAccessibleWidget(control, QAccessible::CheckBox), control_(control) {}

    static QAccessibleInterface* make(const QString&, QObject* object) {
        // Qt offers the factory objects of other classes too; null leaves those to other
        // factories.
        auto* control = dynamic_cast<Switch*>(object);
        return control ? new SwitchElement(control) : nullptr;
    }

    QAccessible::State state() const override {
        QAccessible::State result = QAccessibleWidget::state();
        result.checkable = true;
        result.checked = control_->isChecked();
        return result;
    }

    QStringList actionNames() const override { return QStringList(toggleAction()) + QAccessibleWidget::actionNames(); }

    void doAction(const QString& name) override {
        if (name == toggleAction()) {
            // A click takes the same way as the pointer's, through `onClick` to `onToggle`.
            control_->click();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

private:
    Switch* control_;
};

}  // namespace

Switch::Switch(const QString& name, ControlSize size, QWidget* parent)
    : PressButton(parent, {.pressedScale = 1}), size_(size), knobPosition_(0, [this] { update(); }) {
    // Runs for each switch, but Qt keeps a single entry for the same function.
    QAccessible::installFactory(SwitchElement::make);
    setAccessibleName(name);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    // The switch uses `onClick` for itself, so callers listen to `onToggle`; setting `onClick`
    // anew would cut that off.
    onClick = [this] {
        if (onToggle) onToggle(isChecked());
    };
}

QSize Switch::sizeHint() const {
    return size_ == ControlSize::small ? QSize(32, 18) : QSize(36, 20);
}

void Switch::paintLabel(QPainter& painter) {
    const SystemAppearance& appearance = SystemAppearance::current();
    const qreal position = knobPosition_.value();
    // The opacity stays on the painter, so it fades everything drawn below, the focus ring
    // included.
    if (!isEnabled()) painter.setOpacity(kDisabledOpacity);

    fillRounded(painter, rect(), kCapsule,
                blended(ink(appearance.isDark, 0.2, 0.17), SystemColors::accent(), position));
    if (appearance.increaseContrast) strokeRounded(painter, rect(), kCapsule, ink(appearance.isDark, 0.6, 0.5), 1);
    paintFocusRing(painter, *this, rect(), kCapsule);

    // At 36 by 20 the knob is 16 wide and travels 36 - 20 = 16: its left edge goes from 2 to 18,
    // which leaves 2 at the right end as well.
    const qreal diameter = height() - 2 * kKnobInset;
    const QRectF knob(kKnobInset + position * (width() - height()), kKnobInset, diameter, diameter);
    // The shadow lies 0.75 lower and is drawn first, so that only its lower rim shows.
    fillRounded(painter, knob.translated(0, 0.75), kCapsule, black(0.16));
    fillRounded(painter, knob, kCapsule, white());
}

void Switch::checkStateSet() {
    moveKnob();
}

void Switch::nextCheckState() {
    // A click does not pass through `checkStateSet`.
    PressButton::nextCheckState();
    moveKnob();
}

void Switch::moveKnob() {
    const qreal target = isChecked() ? 1 : 0;
    // While hidden the knob jumps to its place, so a switch set up before it is shown does not
    // slide when it appears.
    if (isVisible()) {
        knobPosition_.animateUnlessMotionIsReduced(target);
    } else {
        knobPosition_.set(target);
    }
}

}  // namespace quellio
