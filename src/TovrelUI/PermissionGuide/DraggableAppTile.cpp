/*
 * Draws an application bundle as a tile and turns a press and a short move on it into a file drag.
 * A left press stores its point, a move past the threshold clears it and enters runDrag(), and
 * setDragging() brackets the drag with a repaint, a cursor change and a report to the owner. The
 * mouse path, makeDrag() and the accessibility press share one condition, canDrag(). The painting
 * code also supplies the picture under the pointer, which is taken before the dragging state is
 * set and so shows the tile as it was until then.
 */
#include "TovrelUI/PermissionGuide/DraggableAppTile.h"

#include <QAccessibleWidget>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Appearance/SystemAppearance.h"
#include "TovrelPlatform/Files/Workspace.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio {
namespace {

constexpr qreal kCornerRadius = 10;
constexpr qreal kIconLeading = 10;
constexpr qreal kIconSide = 28;
constexpr qreal kTextLeading = 10;
constexpr qreal kTitleSubtitleSpacing = 1;
constexpr qreal kGripTrailing = 12;
constexpr qreal kGripSide = 14;
constexpr qreal kTextGripGap = 8;
constexpr Font kTitleFont = Font::system(13, FontWeight::semibold);
constexpr Font kSubtitleFont = Font::system(10.5, FontWeight::medium);

// Judges by the name alone, in either case: "Tool.APP" passes, a missing path does not, and the
// disk is not consulted.
bool isApplicationBundle(const std::optional<std::filesystem::path>& url) {
    return url && text::lowercased(url->extension().string()) == ".app";
}

/// A button for assistive technology, whose press shows the bundle in the file manager.
class TileElement : public QAccessibleWidget {
public:
    explicit TileElement(DraggableAppTile* tile) : QAccessibleWidget(tile, QAccessible::Button), tile_(tile) {}

    // Qt asks the factory about other objects too; null leaves those to the remaining factories.
    static QAccessibleInterface* make(const QString&, QObject* object) {
        auto* tile = dynamic_cast<DraggableAppTile*>(object);
        return tile ? new TileElement(tile) : nullptr;
    }

    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }

    // The press is caught here because QAccessibleWidget knows nothing of the tile's handler;
    // other names, such as setting the focus, go on to it.
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            tile_->performAccessibilityPress();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

private:
    DraggableAppTile* tile_;
};

}  // namespace

DraggableAppTile::DraggableAppTile(std::optional<std::filesystem::path> appURL, QImage appIcon,
                                   std::function<void(bool)> onDragStateChanged, QWidget* parent)
    : QWidget(parent),
      onDragStateChanged(std::move(onDragStateChanged)),
      appURL_(std::move(appURL)),
      appIcon_(std::move(appIcon)) {
    // Each tile may do this, as Qt ignores a factory that is already installed.
    QAccessible::installFactory(TileElement::make);
    resize(kDefaultSize);
    // Makes Qt send the hover events from which event() keeps isHovered_.
    setAttribute(Qt::WA_Hover);
    setAccessibleName(TovrelL10n::permissionGuideDragTileAccessibilityLabel());
    setAccessibleDescription(TovrelL10n::permissionGuideDragTileAccessibilityHint());
    updateCursor();
}

void DraggableAppTile::setAppURL(std::optional<std::filesystem::path> appURL) {
    appURL_ = std::move(appURL);
    updateCursor();
    update();
}

void DraggableAppTile::setAppIcon(QImage appIcon) {
    appIcon_ = std::move(appIcon);
    update();
}

// std::exchange stores the new value and returns the old one, so only a real change repaints.
void DraggableAppTile::setHighContrast(bool isHighContrast) {
    if (std::exchange(isHighContrast_, isHighContrast) != isHighContrast) update();
}

bool DraggableAppTile::canDrag() const {
    return isApplicationBundle(appURL_);
}

// Dragging wins over hovering, and hovering over rest. High contrast raises the border's opacity
// and width in each state, but leaves the fill of a dragged tile as it is. A hovered tile in the
// dark without high contrast gets white at 0.11, the accent at 0.68 and a width of 1.
DraggableAppTile::Look DraggableAppTile::look(bool isDark, bool isHighContrast, bool isHovered, bool isDragging,
                                              const QColor& accent) {
    const qreal width = isHighContrast ? 1.5 : 1;
    const QColor accentBorder = withAlpha(accent, isHighContrast ? 0.92 : 0.68);
    if (isDragging) return {withAlpha(accent, isDark ? 0.24 : 0.16), accentBorder, width};
    if (isHovered) {
        return {isDark ? white(isHighContrast ? 0.16 : 0.11) : black(isHighContrast ? 0.10 : 0.06), accentBorder,
                width};
    }
    return {isDark ? white(isHighContrast ? 0.12 : 0.07) : black(isHighContrast ? 0.07 : 0.04),
            isDark ? white(isHighContrast ? 0.48 : 0.18) : black(isHighContrast ? 0.42 : 0.14), width};
}

void DraggableAppTile::paintEvent(QPaintEvent*) {
    const SystemAppearance& appearance = SystemAppearance::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    const Look colors =
        look(appearance.isDark, isHighContrast_, isHovered_, isDragging_, SystemColors::accent(appearance));
    fillRounded(painter, bounds, kCornerRadius, colors.fill);
    strokeRounded(painter, bounds, kCornerRadius, colors.border, colors.borderWidth);

    const QRectF iconRect(kIconLeading, centeredTop(bounds, kIconSide), kIconSide, kIconSide);
    // Without an icon its place stays empty, and the text does not move.
    if (!appIcon_.isNull()) painter.drawImage(aspectFitRect(appIcon_.size(), iconRect), appIcon_);

    const QRectF gripRect(bounds.right() - kGripTrailing - kGripSide, centeredTop(bounds, kGripSide), kGripSide,
                          kGripSide);
    Symbol{"line.3.horizontal", kGripSide - 2}.paintFitted(painter, gripRect, SystemColors::tertiaryLabel(appearance));

    const qreal textLeft = iconRect.right() + kTextLeading;
    // At the default width of 268 the text starts at 48 and the grip at 242, which leaves 242 - 8
    // - 48 = 186. The floor of 0 keeps a very narrow tile from a negative width.
    const qreal textWidth = std::max<qreal>(0, gripRect.left() - kTextGripGap - textLeft);
    const TextLayout title("Quellio", {.font = kTitleFont, .color = SystemColors::label(appearance)},
                           {textWidth, kTitleFont.lineHeight()});
    const TextLayout subtitle(TovrelL10n::permissionGuideDragChipHint(),
                              {.font = kSubtitleFont, .color = SystemColors::secondaryLabel(appearance)},
                              {textWidth, kSubtitleFont.lineHeight()});
    // Title, spacing and subtitle are centred as one block, so both lines are placed from the same
    // top.
    const qreal textHeight = kTitleFont.lineHeight() + kTitleSubtitleSpacing + kSubtitleFont.lineHeight();
    const qreal top = centeredTop(bounds, textHeight);
    title.paint(painter, {textLeft, top});
    subtitle.paint(painter, {textLeft, top + kTitleFont.lineHeight() + kTitleSubtitleSpacing});
}

bool DraggableAppTile::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
            isHovered_ = event->type() == QEvent::HoverEnter;
            update();
            break;
        // Colours are looked up at each painting, so a repaint is enough to take on the new ones.
        case QEvent::PaletteChange: update(); break;
        default: break;
    }
    return QWidget::event(event);
}

void DraggableAppTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) mouseDownPoint_ = event->position();
    event->accept();  // never passed on, so the tile never moves its window
}

void DraggableAppTile::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // Measured in a straight line: a move of 2 across and 2 down is about 2.83 and does not start
    // a drag, 3 across does.
    if (!mouseDownPoint_ || QLineF(*mouseDownPoint_, event->position()).length() < kDragThreshold) return;
    if (!canDrag()) return;
    // Cleared before the drag, because the drag loop may swallow the release. A point left behind
    // would let a later move start a second drag.
    mouseDownPoint_.reset();
    runDrag();
}

void DraggableAppTile::mouseReleaseEvent(QMouseEvent* event) {
    mouseDownPoint_.reset();
    event->accept();
}

std::unique_ptr<QDrag> DraggableAppTile::makeDrag() {
    if (!canDrag()) return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(appURL_->string()))});
    // A tile without a size yet is pictured at its default size.
    const QSize size = rect().isEmpty() ? kDefaultSize : rect().size();
    // Allocated in device pixels: at a ratio of 2 the default tile needs 536 by 92. Setting the
    // ratio afterwards lets render() go on in the widget's own coordinates.
    QPixmap picture(size * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    // A new pixmap has undefined contents, and the area outside the rounded corners is not painted
    // over.
    picture.fill(Qt::transparent);
    render(&picture, {}, QRegion(QRect({}, size)), RenderFlag::DrawChildren);
    auto drag = std::make_unique<QDrag>(this);
    // QDrag takes ownership of the data, hence the release.
    drag->setMimeData(data.release());
    drag->setPixmap(picture.isNull() ? QPixmap::fromImage(appIcon_) : picture);
    return drag;
}

// Blocks in exec() until the drag ends, unless dragRunner stands in. The drag is made first, so
// without a bundle no dragging state is reported.
void DraggableAppTile::runDrag() {
    std::unique_ptr<QDrag> drag = makeDrag();
    if (!drag) return;
    setDragging(true);
    if (dragRunner) {
        dragRunner(*drag);
    } else {
        drag->exec(Qt::CopyAction);  // a move would take the program away from where it is installed
    }
    setDragging(false);  // after a drop and after a cancelled drag alike
}

void DraggableAppTile::setDragging(bool isDragging) {
    isDragging_ = isDragging;
    update();
    updateCursor();
    // Called through a copy, so a callback that replaces onDragStateChanged does not destroy the
    // function that is running. The tile's own state is already up to date by then.
    if (const auto report = onDragStateChanged) report(isDragging);
}

// Without a path the tile gives up its own cursor and shows its parent's.
void DraggableAppTile::updateCursor() {
    if (!appURL_) {
        unsetCursor();
    } else {
        setCursor(isDragging_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    }
}

// True means that the bundle was handed on, to the callback if one is set and otherwise to the
// file manager.
bool DraggableAppTile::performAccessibilityPress() {
    if (!canDrag()) return false;
    if (onRevealInFinder) {
        onRevealInFinder(*appURL_);
    } else {
        workspace::revealFile(*appURL_);
    }
    return true;
}

}  // namespace quellio
