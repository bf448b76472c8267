/*
 * Builds the panel's widgets once and then copies the model's state into them. Model and
 * appearance changes both end in sync(), which refreshes the child views, the notice and the
 * margins, then handles focus, toasts and sheets by comparing the model with what the last run
 * remembered. Input travels the other way, through callbacks and calls on the model. The toast and
 * the border are children outside the column layout, so resizeEvent() has to place them and keep
 * them in front.
 */
#include "TovrelUI/Overlay/StavelOverlayView.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

#include "TovrelCore/Shortcuts/HotkeyRegistrationReport.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/AnimatedValue.h"
#include "TovrelUI/Kit/BitmapCache.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/StavelSurfaceBackdrop.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TextLayout.h"
#include "TovrelUI/Kit/TovrelMotion.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Kit/VoiceOverAnnouncer.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Overlay/StavelCardStripHost.h"
#include "TovrelUI/Overlay/StavelFilterRibbon.h"
#include "TovrelUI/Overlay/StavelNoticePill.h"
#include "TovrelUI/Overlay/StavelPinboardTabStrip.h"
#include "TovrelUI/Overlay/StavelQuickFilterStrip.h"
#include "TovrelUI/Overlay/StavelSearchControlView.h"
#include "TovrelUI/Overlay/StavelShortcutsSheet.h"
#include "TovrelUI/Overlay/ToolbarControls.h"
#include "TovrelUI/Overlay/ToolbarMoreMenu.h"
#include "TovrelUI/Panel/PresentedSheets.h"
#include "TovrelUI/Panel/WindowOverPanel.h"

namespace quellio {
namespace {

constexpr qreal kRegularCornerRadius = 26;
constexpr qreal kCompactCornerRadius = 20;
constexpr int kToolbarSpacing = 12;
constexpr int kToolbarSidePadding = 18;
constexpr int kToolbarTopPadding = 2;
constexpr int kToolbarBottomPadding = 10;
constexpr int kCompactToolbarBottomPadding = 6;
constexpr int kRightGroupSpacing = 10;
constexpr int kControlSpacing = 7;

constexpr int kHandleHeight = 12;
constexpr qreal kGripWidth = 38;
constexpr qreal kGripHeight = 4;
/// The grip widens to 46 points under the pointer.
constexpr qreal kHighlightedGripScale = 46.0 / 38.0;
// Keeps a click from resizing the panel: a move of 1.5 reports nothing, while one of 2 starts the
// drag.
constexpr qreal kDragThreshold = 2;

constexpr Font kToastFont = Font::system(12, FontWeight::semibold);
constexpr qreal kToastHorizontalPadding = 14;
constexpr qreal kToastVerticalPadding = 7;
constexpr int kToastBottomMargin = 12;
constexpr qreal kToastDuration = 0.16;
constexpr qreal kReducedMotionToastDuration = 0.15;
constexpr qreal kToastEntryScale = 0.96;

}  // namespace

/// The strip along the top edge that resizes the panel. It follows the pointer's place on the screen, since the panel,
/// and the handle with it, moves while it is dragged.
class StavelOverlayView::ResizeHandle final : public QWidget {
public:
    ResizeHandle(AppModel& model, std::function<void(double)> onResize, QWidget* parent)
        : QWidget(parent),
          model_(model),
          onResize_(std::move(onResize)),
          scale_(1, [this] { update(); }),
          opacity_(0.45, [this] { update(); }) {
        setFixedHeight(kHandleHeight);
        setCursor(Qt::SizeVerCursor);
        setToolTip("Drag up or down to resize Stavel (drag below 255pt for Compact Mode)");
    }

    // A drag counts as well, so the grip stays lit when the pointer leaves the strip before the
    // button is released.
    bool isHighlighted() const { return isHovered_ || dragStartHeight_.has_value(); }
    std::optional<double> dragStartHeight() const { return dragStartHeight_; }

protected:
    void enterEvent(QEnterEvent*) override { setHovered(true); }
    void leaveEvent(QEvent*) override { setHovered(false); }

    // Only notes where the press happened; the drag itself begins in mouseMoveEvent() once the
    // pointer has gone far enough. Other buttons are ignored, which passes them on to the parent.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return event->ignore();
        pressY_ = event->globalPosition().y();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!pressY_) return;
        const qreal translation = event->globalPosition().y() - *pressY_;
        if (!dragStartHeight_) {
            if (qAbs(translation) < kDragThreshold) return;
            // The height is taken once, as the drag starts, and each request is worked out from
            // it. The result depends only on where the pointer is now, so a height the panel has
            // clamped does not build up an error over later moves.
            dragStartHeight_ = model_.settings().panelHeight;
            showHighlight();
        }
        // Screen y grows downwards, so pulling up makes the panel taller: from a start of 300, a
        // pointer 40 higher gives a translation of -40 and asks for 340.
        if (onResize_) onResize_(*dragStartHeight_ - translation);
    }

    // Both values are cleared before showHighlight(), which reads dragStartHeight_ and would
    // otherwise leave the grip lit.
    void mouseReleaseEvent(QMouseEvent*) override {
        pressY_.reset();
        dragStartHeight_.reset();
        showHighlight();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal width = kGripWidth * scale_.value();
        const QRectF grip((this->width() - width) / 2, (height() - kGripHeight) / 2, width, kGripHeight);
        fillRounded(painter, grip, kCapsule, faded(SystemColors::secondaryLabel(), opacity_.value()));
    }

private:
    void setHovered(bool hovered) {
        isHovered_ = hovered;
        showHighlight();
    }

    void showHighlight() {
        const bool highlighted = isHighlighted();
        const bool reduceMotion = SystemAppearance::current().reduceMotion;
        // With reduced motion the grip keeps its width, and the opacity alone shows the highlight.
        scale_.animateTo(highlighted && !reduceMotion ? kHighlightedGripScale : 1);
        // The resting values, 1 and 0.45, are also the starting values in the constructor. They
        // must agree, or the grip would look different after its first hover.
        opacity_.animateTo(highlighted ? 0.78 : 0.45);
    }

    AppModel& model_;
    std::function<void(double)> onResize_;
    bool isHovered_ = false;
    std::optional<qreal> pressY_;
    std::optional<double> dragStartHeight_;
    AnimatedValue<qreal> scale_;
    AnimatedValue<qreal> opacity_;
};

/// The capsule that floats over the strip while the model has a toast. The model times it; this only shows it.
class StavelOverlayView::ToastCapsule final : public QWidget {
public:
    // The callback runs as the fade moves on. It keeps the capsule visible while there is text or
    // some presence left, so the capsule is hidden at the end of the fade-out and not by
    // dismiss().
    explicit ToastCapsule(QWidget* parent)
        : QWidget(parent), presence_(0, [this] {
              update();
              setVisible(presence_.value() > 0 || !text_.isEmpty());
          }) {
        // Clicks go through the capsule to the cards beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    const QString& text() const { return text_; }

    void present(const QString& text) {
        text_ = text;
        // Needs text_ to be set first: reposition() measures it and returns early when it is
        // empty.
        reposition();
        show();
        raise();
        presence_.animateTo(1, duration());
        // A toast that replaces another may find the presence already at 1, with nothing left to
        // animate, and the new text must still be drawn.
        update();
    }

    // The text is cleared at once, so toastText() reports no toast while the capsule is still
    // fading out. A resize during the fade leaves the capsule where it was, as reposition() does
    // nothing without text.
    void dismiss() {
        text_.clear();
        presence_.animateTo(0, duration());
    }

    void reposition() {
        if (text_.isEmpty() || !parentWidget()) return;
        const QSize size(qCeil(textWidth(text_, kToastFont) + 2 * kToastHorizontalPadding),
                         qCeil(kToastFont.lineHeight() + 2 * kToastVerticalPadding));
        const QRect area = parentWidget()->rect();
        // QRect::bottom() is one less than the true edge, hence the + 1. In a parent 300 high, a
        // capsule 30 high gets y = 299 - 12 - 30 + 1 = 258 and ends at 288, which is 12 above the
        // edge.
        setGeometry(area.center().x() - size.width() / 2, area.bottom() - kToastBottomMargin - size.height() + 1,
                    size.width(), size.height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (presence_.value() <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(presence_.value());
        if (!SystemAppearance::current().reduceMotion) {
            // Grows from 96% to full size along with the fade: at a presence of 0.5 the scale is
            // 0.96 + 0.04 * 0.5 = 0.98.
            const qreal scale = kToastEntryScale + (1 - kToastEntryScale) * presence_.value();
            painter.setTransform(TovrelMotion::centeredScaleTransform(scale, rect()));
        }
        const bool highContrast = SystemAppearance::current().increaseContrast;
        fillRounded(painter, rect(), kCapsule, black(highContrast ? 0.94 : 0.78));
        strokeRounded(painter, rect(), kCapsule, white(highContrast ? 0.55 : 0.14), highContrast ? 1.25 : 0.75);
        // The last text stays while the capsule fades out.
        if (!text_.isEmpty()) shownText_ = text_;
        drawVerticallyCenteredText(painter, rect(), shownText_,
                                   {.font = kToastFont, .color = white(), .alignment = TextAlignment::center});
    }

private:
    static qreal duration() {
        return SystemAppearance::current().reduceMotion ? kReducedMotionToastDuration : kToastDuration;
    }

    QString text_;
    mutable QString shownText_;
    AnimatedValue<qreal> presence_;
};

/// The panel's edge, over everything else.
class StavelOverlayView::Border final : public QWidget {
public:
    // The border covers the whole panel, so without this attribute it would take the mouse events
    // meant for the views below.
    explicit Border(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    // Part of the bitmap key, so a new value takes effect with a plain update().
    qreal cornerRadius = kRegularCornerRadius;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const SystemAppearance& appearance = SystemAppearance::current();
        // Between device pixels the bitmap would be resampled and blurred, so the shape is drawn
        // directly there.
        if (!isOnWholeDevicePixels(painter)) return paintShape(painter, rect(), cornerRadius, appearance);
        // The rounded rings cost more to fill than a bitmap of them, in every frame of a window as wide as the screen.
        const qreal scale = deviceScale(painter);
        const QRgb accent = appearance.accentColor ? appearance.accentColor->rgba() : 0;
        // The key has to cover whatever paintShape() reads. If the drawing gains another input,
        // add it here, or a stale bitmap stays on screen.
        const std::string key = bitmapKey(width(), height(), scale, cornerRadius, appearance.isDark,
                                          appearance.increaseContrast, appearance.accentColor.has_value(), accent);
        if (key != key_) {
            QImage bitmap = makeBitmap(size(), scale);
            QPainter bitmapPainter(&bitmap);
            paintShape(bitmapPainter, rect(), cornerRadius, appearance);
            // Painting is finished before drawnEdges() reads the pixels and the bands are copied
            // out.
            bitmapPainter.end();
            // Only the edges hold any ink: they are kept, and the clear middle, nearly all of a window as wide as the
            // screen, is not, nor blended, which would cost as much as the rings did.
            const qreal toLogical = 1 / scale;
            edges_.clear();
            for (const QRect& edge : drawnEdges(bitmap)) {
                // Bands are measured in device pixels but placed in logical units: at a scale of
                // 2, a band 52 pixels high covers 26.
                edges_.push_back({.area = QRectF(QPointF(edge.topLeft()) * toLogical, QSizeF(edge.size()) * toLogical),
                                  .pixels = bitmap.copy(edge)});
            }
            key_ = key;
        }
        // The source rectangle is given in the copy's own pixels, so each band maps exactly onto
        // its area.
        for (const Edge& edge : edges_) painter.drawImage(edge.area, edge.pixels, QRectF(edge.pixels.rect()));
    }

private:
    static void paintShape(QPainter& painter, const QRectF& rect, qreal cornerRadius,
                           const SystemAppearance& appearance) {
        painter.setRenderHint(QPainter::Antialiasing);
        const bool highContrast = appearance.increaseContrast;
        const QColor edge = appearance.isDark ? white(highContrast ? 0.5 : 0.22) : black(highContrast ? 0.42 : 0.13);
        strokeRounded(painter, rect, cornerRadius, edge, highContrast ? 1.5 : 1);
        // With increased contrast the strong edge stands alone, without the soft highlight inside
        // it.
        if (highContrast) return;
        const QRectF inner = inset(rect, 1, 1);
        // The gradient ends at half the height and stays clear below it, so the highlight shows
        // only on the upper half of the ring.
        QLinearGradient highlight(inner.topLeft(), QPointF(inner.left(), inner.center().y()));
        highlight.setColorAt(0, white(appearance.isDark ? 0.14 : 0.75));
        highlight.setColorAt(1, white(0));
        QPainterPath ring = roundedPath(inner, cornerRadius - 1);
        // The radius shrinks by as much as the path is inset, which keeps the corners concentric:
        // with a radius of 26 the ring runs from 25 on its outside to 24.25 on its inside.
        ring = ring.subtracted(roundedPath(inset(inner, 0.75, 0.75), cornerRadius - 1.75));
        painter.fillPath(ring, highlight);
    }

    /// The bands along the sides, in device pixels, outside of which every pixel of `bitmap` is clear.
    static std::vector<QRect> drawnEdges(const QImage& bitmap) {
        const int width = bitmap.width();
        const int height = bitmap.height();
        // True when no pixel from left up to, but not including, right holds ink; an empty range
        // counts as clear.
        const auto isClear = [&](int y, int left, int right) {
            const auto* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
            return std::all_of(line + left, line + right, [](QRgb pixel) { return qAlpha(pixel) == 0; });
        };
        // The widest side column of any row, then the rows whose middle holds ink.
        int side = 0;
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
            const int middle = width / 2;
            // Counts the unbroken ink inwards from each end. In a row 100 wide with 3 inked pixels
            // at either end, left stops at 3 and right at 97, so side becomes at least 3.
            int left = 0;
            while (left < middle && qAlpha(line[left]) != 0) ++left;
            int right = width;
            while (right > middle && qAlpha(line[right - 1]) != 0) --right;
            // A row whose ink reaches the middle, or that is clear at its ends, belongs to the top or bottom band.
            if (left > 0 && left < middle && right < width && right > middle)
                side = std::max({side, left, width - right});
        }
        // At most half the width, so the range from side to width - side cannot run backwards in
        // isClear().
        side = std::min(side, width / 2);
        // Rows join the top band as long as ink lies between the two side columns, which takes in
        // the rows where the rounded corners curve inwards. The bottom band is found the same way
        // from below.
        int top = 0;
        while (top < height && !isClear(top, side, width - side)) ++top;
        int bottom = height;
        while (bottom > top && !isClear(bottom - 1, side, width - side)) --bottom;
        // The split is used only once each row in between has proved clear. Otherwise the whole
        // bitmap is kept as one band, which costs more to draw but loses nothing.
        for (int y = top; y < bottom; ++y) {
            if (!isClear(y, side, width - side)) return {bitmap.rect()};
        }
        // The bands meet and leave no middle to drop, as in a very low widget.
        if (top >= bottom) return {bitmap.rect()};
        // The side bands cover only the rows between top and bottom. The four bands never overlap,
        // so a translucent pixel is not blended twice.
        return {QRect(0, 0, width, top), QRect(0, bottom, width, height - bottom), QRect(0, top, side, bottom - top),
                QRect(width - side, top, side, bottom - top)};
    }

    struct Edge {
        QRectF area;
        QImage pixels;
    };

    std::string key_;
    std::vector<Edge> edges_;
};

// The order of the members in the class matters here: options_ must be filled before handle_ and
// stripHost_ read from it, and rightControls_ must exist before the filters and buttons take it as
// their parent.
StavelOverlayView::StavelOverlayView(AppModel& model, Options options, QWidget* parent)
    : QWidget(parent),
      model_(model),
      options_(std::move(options)),
      handle_(new ResizeHandle(model, options_.onResizeHeight, this)),
      search_(new StavelSearchControlView(model, this)),
      tabs_(new StavelPinboardTabStrip(model, this)),
      rightControls_(new QWidget(this)),
      quickFilters_(new StavelQuickFilterStrip(model, rightControls_)),
      pausedBadge_(new ToolbarButton(rightControls_)),
      compactButton_(new ToolbarButton(rightControls_)),
      settingsButton_(new ToolbarButton(rightControls_)),
      moreButton_(new ToolbarButton(rightControls_)),
      notice_(new StavelNoticePill(this)),
      ribbon_(new StavelFilterRibbon(model, this)),
      stripHost_(new StavelCardStripHost(model, options_.dragTracker, this)),
      toast_(new ToastCapsule(this)),
      border_(new Border(this)) {
    if (!options_.quit) options_.quit = QCoreApplication::quit;

    auto* controls = new QHBoxLayout;
    controls->setSpacing(kControlSpacing);
    for (QWidget* control : {static_cast<QWidget*>(pausedBadge_), static_cast<QWidget*>(compactButton_),
                             static_cast<QWidget*>(settingsButton_), static_cast<QWidget*>(moreButton_)}) {
        controls->addWidget(control);
    }
    auto* right = new QHBoxLayout(rightControls_);
    right->setContentsMargins({});
    right->setSpacing(kRightGroupSpacing);
    right->addWidget(quickFilters_);
    right->addLayout(controls);
    // Fixed keeps the group at its size hint, the width measureRightControls() reads, and leaves
    // the remaining toolbar width to the tabs.
    rightControls_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(kToolbarSpacing);
    toolbar->addWidget(search_);
    toolbar->addWidget(tabs_, 1);
    toolbar->addWidget(rightControls_);
    toolbar->setObjectName("toolbar");
    toolbar_ = toolbar;

    auto* column = new QVBoxLayout(this);
    // The panel's frame follows the model's height and the screen, never a minimum of the content.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(handle_);
    column->addLayout(toolbar);
    column->addWidget(notice_);
    column->addWidget(ribbon_);
    column->addWidget(stripHost_, 1);

    pausedBadge_->setDescription(toQt(platformText("Resume clipboard capture (⌘T)")), "Clipboard capture paused",
                                 "Resumes clipboard capture");
    pausedBadge_->onClick = [this] { model_.resumeCapture(); };
    compactButton_->setDescription("Expand Stavel to regular height", "Compact mode",
                                   "Expands the Stavel back to regular card height");
    compactButton_->onClick = [this] { callIfSet(model_.onRequestRegularStavelHeight); };
    settingsButton_->setDescription(toQt(platformText("Settings (⌘,)")), "Settings", "Opens Quellio preferences");
    settingsButton_->onClick = [this] { callIfSet(model_.onOpenSettings); };
    moreButton_->setDescription("More actions", "More actions",
                                "Opens menu for new item, pinboard, pause capture, settings, and quit");
    moreButton_->onClick = [this] { openMoreMenu(); };
    // Prefers the shortcut settings and falls back to the general settings when the model has no
    // handler for them.
    notice_->onAction = [this] {
        if (model_.onOpenShortcutSettings) return callIfSet(model_.onOpenShortcutSettings);
        callIfSet(model_.onOpenSettings);
    };

    // What the model already holds is taken as seen before the first sync(). Without this, a toast
    // from before the view existed would be shown again and the focus could be moved at start.
    wasSearchFocused_ = model_.isSearchFocused();
    toastSequence_ = model_.toastSequence();
    hadModalSheet_ = hasModalSheetPresented(model_);
    modelChanges_ = model_.observe([this] { sync(); });
    appearanceChanges_ = SystemAppearance::observe([this] {
        sync();
        // sync() repaints this widget only when the corner radius changes, but the backdrop
        // depends on the appearance too.
        update();
    });
    sync();
}

// Defined here, where StavelShortcutsSheet is a complete type, because the unique_ptr must be able
// to delete it. The subscriptions are members, so they are destroyed before the QWidget base
// deletes the child views.
StavelOverlayView::~StavelOverlayView() = default;

StavelCardStripNSView& StavelOverlayView::cardStrip() const {
    return stripHost_->cardStrip();
}

// Sums the size hints of the rows added before the strip, without waiting for a layout pass. A
// plain sum is enough only because the column has no spacing or margins; if either is added, it
// must be counted here.
int StavelOverlayView::heightAboveStrip() const {
    int height = 0;
    for (int index = 0; index < layout()->count(); ++index) {
        const QLayoutItem* row = layout()->itemAt(index);
        if (row->widget() == stripHost_) break;
        // A hidden row reports itself as empty and adds nothing. The layout item's hint is used
        // because it respects the handle's fixed height of 12, which the handle's own sizeHint()
        // does not.
        if (!row->isEmpty()) height += row->sizeHint().height();
    }
    return height;
}

std::array<QWidget*, 2> StavelOverlayView::passingRows() const {
    return {notice_, ribbon_};
}

int StavelOverlayView::heightOfPassingRows() const {
    int height = 0;
    for (const QWidget* row : passingRows()) {
        // isHidden() asks about the row alone, so the result is the same while the panel itself is
        // not on screen.
        if (!row->isHidden()) height += row->sizeHint().height();
    }
    return height;
}

QWidget& StavelOverlayView::resizeHandle() const {
    return *handle_;
}

StavelNoticePill* StavelOverlayView::notice() const {
    // Visibility is judged relative to this view, so a notice counts even while the window is
    // hidden.
    return notice_->isVisibleTo(this) ? notice_ : nullptr;
}

std::optional<QString> StavelOverlayView::toastText() const {
    if (toast_->text().isEmpty()) return std::nullopt;
    return toast_->text();
}

qreal StavelOverlayView::cornerRadius() const {
    return model_.isCompactMode() ? kCompactCornerRadius : kRegularCornerRadius;
}

// The toolbar and the quick filters are brought up to date before measureRightControls() runs at
// the end, since their contents decide the width it measures.
void StavelOverlayView::sync() {
    syncToolbar();
    search_->sync();
    tabs_->sync();
    quickFilters_->sync();
    ribbon_->sync();
    stripHost_->sync();

    const std::optional<StavelNotice> notice = StavelNotice::of(model_.hotkeyStatus());
    notice_->setVisible(notice.has_value());
    if (notice) {
        // Repeated on each run, which is also how the button's colours follow an appearance
        // change.
        notice_->setContent(toQt(notice->message), notice->actionTitle(), StavelNoticePill::Tone::error);
        notice_->setCompactMode(model_.isCompactMode());
    }
    toolbar_->setContentsMargins(kToolbarSidePadding, kToolbarTopPadding, kToolbarSidePadding,
                                 model_.isCompactMode() ? kCompactToolbarBottomPadding : kToolbarBottomPadding);
    // The border keeps the radius last applied, so this block runs only when compact mode has
    // changed it between 26 and 20.
    if (border_->cornerRadius != cornerRadius()) {
        // Only the corners change the backdrop; the cards repaint themselves.
        border_->cornerRadius = cornerRadius();
        border_->update();
        update();
    }

    syncFocus();
    syncToast();
    syncSheets();
    measureRightControls();
}

void StavelOverlayView::syncToolbar() {
    const bool isDark = SystemAppearance::current().isDark;
    pausedBadge_->setVisible(model_.isPaused());
    pausedBadge_->setLook({.symbol = "pause.circle.fill",
                           .symbolFont = Font::system(11.5, FontWeight::semibold),
                           .title = "Paused",
                           .titleFont = Font::system(11.5, FontWeight::semibold),
                           .contentColor = white(),
                           .leadingPadding = 8,
                           .trailingPadding = 10,
                           .solidFill = SystemColors::orange()});
    compactButton_->setVisible(model_.isCompactMode());
    compactButton_->setLook({.symbol = "arrow.up.left.and.arrow.down.right",
                             .symbolFont = Font::system(9.5, FontWeight::semibold),
                             .title = TovrelL10n::compactBadge(),
                             .titleFont = Font::system(10.5, FontWeight::semibold),
                             .contentColor = faded(TovrelTokens::Card::primaryTextColor(isDark), 0.86),
                             .leadingPadding = 8,
                             .trailingPadding = 10,
                             .cornerRadius = 14,
                             .chromeFollowsHover = false});
    settingsButton_->setLook(ToolbarLooks::circle("gearshape", Font::system(12.5, FontWeight::medium)));
    moreButton_->setLook(ToolbarLooks::circle("ellipsis", Font::system(12.5, FontWeight::semibold)));
}

void StavelOverlayView::syncFocus() {
    const bool focused = model_.isSearchFocused();
    // Only a change in the model moves the focus. A sync() for some other reason leaves it where
    // the person put it.
    if (focused == wasSearchFocused_) return;
    // Remembered before the focus moves, so a sync() set off by that move finds no difference and
    // stops above.
    wasSearchFocused_ = focused;
    QLineEdit& field = search_->field();
    if (focused && !field.hasFocus()) {
        field.setFocus(Qt::OtherFocusReason);
    } else if (!focused && field.hasFocus()) {
        window()->setFocus(Qt::OtherFocusReason);  // back to the cards
    }
}

void StavelOverlayView::syncToast() {
    const std::optional<std::string>& message = model_.toastMessage();
    // The sequence is compared, not the text, so the same message sent twice in a row is shown and
    // announced twice.
    if (model_.toastSequence() != toastSequence_) {
        toastSequence_ = model_.toastSequence();
        if (message) {
            // Where the capsule would be hidden, by a sheet or with the panel, the toast floats above all.
            if (window()->isVisible() && !WindowOverPanel::shownOver(*window())) {
                toast_->present(toQt(*message));
            } else if (model_.onExternalToast) {
                model_.onExternalToast(*message);
            }
            VoiceOverAnnouncer::announce(toQt(*message));
        }
    }
    // Checked apart from the sequence, so the capsule goes as soon as the model drops its message.
    if (!message && !toast_->text().isEmpty()) toast_->dismiss();
}

void StavelOverlayView::syncSheets() {
    const bool hasModalSheet = hasModalSheetPresented(model_);
    // Acts only at the moment a sheet appears. A loupe opened while a sheet is already up is left
    // alone.
    if (hasModalSheet && !hadModalSheet_ && model_.isLoupeOpen()) model_.closeLoupe();
    hadModalSheet_ = hasModalSheet;

    // The existence of the sheet object mirrors the model's flag, so repeated runs neither present
    // it twice nor drop it twice.
    if (model_.isPresentingShortcutsSheet() && !shortcutsSheet_) {
        shortcutsSheet_ = std::make_unique<StavelShortcutsSheet>(model_, *window());
        shortcutsSheet_->present();
    } else if (!model_.isPresentingShortcutsSheet() && shortcutsSheet_) {
        shortcutsSheet_.reset();
    }
}

void StavelOverlayView::measureRightControls() {
    const int measured = rightControls_->sizeHint().width();
    if (qAbs(measured - rightControlsWidth_) > 0.5) rightControlsWidth_ = measured;
    // The tabs are given the amount by which the search control is wider than the right group.
    // With a search control 200 wide and a group of 64 that is 136; a group wider than the search
    // control gives 0, never a negative value.
    tabs_->setOpticalTrailingBalance(std::max(StavelSearchControlView::kWidth - rightControlsWidth_, 0));
}

void StavelOverlayView::openMoreMenu() {
    QMenu* menu = ToolbarMoreMenu::build(model_, options_.quit, this);
    // The menu opens 2 below the button's lower left corner. popup() returns without waiting for a
    // choice, so code placed after it would run while the menu is still open.
    menu->popup(moreButton_->mapToGlobal(QPoint(0, moreButton_->height() + 2)));
}

void StavelOverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StavelSurfaceBackdrop{.cornerRadius = cornerRadius()}.paint(painter, rect());
}

// The border must always match the panel's size, while the toast is placed again from the new
// bottom edge. The toast is raised last and so lies above the border.
void StavelOverlayView::resizeEvent(QResizeEvent*) {
    border_->setGeometry(rect());
    border_->raise();
    toast_->reposition();
    toast_->raise();
}

}  // namespace quellio
