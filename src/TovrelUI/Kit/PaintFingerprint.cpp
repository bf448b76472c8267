/*
 * Runs a widget's painting against a paint engine that draws nothing and folds the commands it
 * receives into one 64-bit hash. `paintFingerprint` renders the widget onto a fresh device, whose
 * engine feeds its hasher a code for each state change or draw call, followed by the arguments.
 * The order of the adds is part of the result, so the same shapes painted in another order give
 * another number. Nothing is kept between calls: device, engine and font list live for one render.
 */
#include "TovrelUI/Kit/PaintFingerprint.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include <QPaintEngine>
#include <QPainterPath>
#include <QWidget>

namespace quellio {
namespace {

/// Mixes the bytes of plain values in, eight at a time: a frame paints thousands of them.
class Hasher {
public:
    // The overloads below win for their exact types, and other plain values land here. A `QRect`
    // or `QPoint` would too, and be hashed as integers, which is why callers convert them to the
    // real types first.
    template <typename T>
    void add(const T& value) {
        // Bytes count, not values: 0.0 and -0.0 are equal yet hash apart, and a type with padding
        // would bring in bytes of no meaning.
        static_assert(std::is_trivially_copyable_v<T>);
        addBytes(&value, sizeof(T));
    }

    void add(const QString& text) {
        // The length tells apart texts that the zero padding in `addBytes` would merge: "ab" and
        // "ab" plus a null character fill the same single word, but have sizes 2 and 3.
        add(text.size());
        addBytes(text.constData(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    }

    void add(const QRectF& rect) {
        for (const qreal value : {rect.x(), rect.y(), rect.width(), rect.height()}) add(value);
    }

    void add(const QPointF& point) {
        add(point.x());
        add(point.y());
    }

    void add(const QTransform& transform) {
        for (const qreal value : {transform.m11(), transform.m12(), transform.m13(), transform.m21(), transform.m22(),
                                  transform.m23(), transform.m31(), transform.m32(), transform.m33()}) {
            add(value);
        }
    }

    void add(const QPainterPath& path) {
        add(static_cast<int>(path.fillRule()));
        add(path.elementCount());
        for (int index = 0; index < path.elementCount(); ++index) {
            const QPainterPath::Element element = path.elementAt(index);
            add(static_cast<int>(element.type));
            add(QPointF(element));
        }
    }

    void add(const QBrush& brush) {
        add(static_cast<int>(brush.style()));
        add(brush.color().rgba64());
        add(brush.transform());
        if (const QGradient* gradient = brush.gradient()) {
            add(static_cast<int>(gradient->type()));
            add(static_cast<int>(gradient->spread()));
            add(static_cast<int>(gradient->coordinateMode()));
            for (const auto& [position, color] : gradient->stops()) {
                add(position);
                add(color.rgba64());
            }
            // The points and radii are in the subclasses only, and the type says which cast is
            // valid.
            if (gradient->type() == QGradient::LinearGradient) {
                const auto* linear = static_cast<const QLinearGradient*>(gradient);
                add(linear->start());
                add(linear->finalStop());
            } else if (gradient->type() == QGradient::RadialGradient) {
                const auto* radial = static_cast<const QRadialGradient*>(gradient);
                add(radial->center());
                add(radial->focalPoint());
                add(radial->centerRadius());
                add(radial->focalRadius());
            } else if (gradient->type() == QGradient::ConicalGradient) {
                const auto* conical = static_cast<const QConicalGradient*>(gradient);
                add(conical->center());
                add(conical->angle());
            }
        }
        if (brush.style() == Qt::TexturePattern) {
            // The key stands for the pixels, which are not read, so two textures made separately
            // count as different even if they look the same.
            add(brush.textureImage().isNull() ? brush.texture().cacheKey() : brush.textureImage().cacheKey());
        }
    }

    /// A frame sets the same few fonts over and over, so each is summed up once.
    void add(const QFont& font) {
        const auto known = std::ranges::find(fonts_, font, &KnownFont::font);
        if (known != fonts_.end()) return add(known->digest);
        // A hasher of its own makes the digest depend on the font alone, not on what was painted
        // before, so it can be reused. The first use and later ones both add just this digest, and
        // so give the same sum.
        Hasher digest;
        digest.add(qHash(font));  // the requested face and size; cheaper than the font's key, which formats it
        digest.add(font.underline());
        digest.add(font.overline());
        digest.add(font.strikeOut());
        digest.add(font.kerning());
        digest.add(static_cast<int>(font.capitalization()));
        digest.add(static_cast<int>(font.hintingPreference()));
        digest.add(static_cast<int>(font.letterSpacingType()));
        digest.add(font.letterSpacing());
        digest.add(font.wordSpacing());
        fonts_.push_back({font, digest.value()});
        add(digest.value());
    }

    void add(const QPen& pen) {
        add(static_cast<int>(pen.style()));
        add(pen.widthF());
        add(static_cast<int>(pen.capStyle()));
        add(static_cast<int>(pen.joinStyle()));
        add(pen.miterLimit());
        add(pen.isCosmetic());
        add(pen.dashOffset());
        // The other styles' dashes follow from the style; asking for them would build them.
        if (pen.style() == Qt::CustomDashLine) {
            for (const qreal dash : pen.dashPattern()) add(dash);
        }
        add(pen.brush());
    }

    std::uint64_t value() const { return hash_; }

private:
    void addBytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t offset = 0; offset < size; offset += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            // The last word may be only partly filled, with zeros in the rest: 12 bytes give one
            // full word and one that holds 4.
            std::memcpy(&word, bytes + offset, std::min(sizeof(word), size - offset));
            mix(word);
        }
    }

    void mix(std::uint64_t word) {
        // The multiplication wraps, and by an odd number loses nothing, but it carries changes
        // only towards the high bits; the shift brings them back down. Two different words mixed
        // into the same state thus leave different states, though longer sequences can still
        // collide.
        hash_ = (hash_ ^ word) * 0x9E37'79B9'7F4A'7C15ULL;
        hash_ ^= hash_ >> 29;
    }

    struct KnownFont {
        QFont font;
        std::uint64_t digest;
    };

    // If this were zero, leading zero words would leave the hash at zero.
    std::uint64_t hash_ = 14'695'981'039'346'656'037ULL;
    std::vector<KnownFont> fonts_;
};

class FingerprintEngine final : public QPaintEngine {
public:
    // Claiming every feature makes `QPainter` pass commands on as given, with transforms,
    // gradients and opacity left as state, instead of working them out first for a weaker engine.
    FingerprintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::uint64_t value() const { return hasher_.value(); }

    bool begin(QPaintDevice*) override {
        command(1);
        return true;
    }
    bool end() override {
        command(2);
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags dirty = state.state();
        command(3);
        // Only fields flagged as changed are read, which spares hashing the whole state each time.
        // The flags go in first to tie the values that follow to their fields.
        hasher_.add(static_cast<int>(dirty));
        if (dirty & DirtyPen) hasher_.add(state.pen());
        if (dirty & DirtyBrush) hasher_.add(state.brush());
        if (dirty & DirtyBrushOrigin) hasher_.add(state.brushOrigin());
        if (dirty & DirtyFont) hasher_.add(state.font());
        if (dirty & DirtyBackground) hasher_.add(state.backgroundBrush());
        if (dirty & DirtyBackgroundMode) hasher_.add(static_cast<int>(state.backgroundMode()));
        if (dirty & DirtyTransform) hasher_.add(state.transform());
        // Region and path share the operation: the same rectangle may replace the clip or be
        // intersected with it, with different results.
        if (dirty & (DirtyClipRegion | DirtyClipPath)) hasher_.add(static_cast<int>(state.clipOperation()));
        if (dirty & DirtyClipRegion) {
            for (const QRect& rect : state.clipRegion()) hasher_.add(QRectF(rect));
        }
        if (dirty & DirtyClipPath) hasher_.add(state.clipPath());
        if (dirty & DirtyClipEnabled) hasher_.add(state.isClipEnabled());
        if (dirty & DirtyHints) hasher_.add(static_cast<int>(state.renderHints()));
        if (dirty & DirtyCompositionMode) hasher_.add(static_cast<int>(state.compositionMode()));
        if (dirty & DirtyOpacity) hasher_.add(state.opacity());
    }

    void drawRects(const QRect* rects, int count) override {
        command(10);
        // Converted to real, so a rectangle at (0, 0) of 10 × 10 gives the same sum through either
        // overload.
        for (int index = 0; index < count; ++index) hasher_.add(QRectF(rects[index]));
    }
    void drawRects(const QRectF* rects, int count) override {
        command(10);
        for (int index = 0; index < count; ++index) hasher_.add(rects[index]);
    }
    void drawLines(const QLine* lines, int count) override {
        command(11);
        for (int index = 0; index < count; ++index) {
            hasher_.add(QPointF(lines[index].p1()));
            hasher_.add(QPointF(lines[index].p2()));
        }
    }
    void drawLines(const QLineF* lines, int count) override {
        command(11);
        for (int index = 0; index < count; ++index) {
            hasher_.add(lines[index].p1());
            hasher_.add(lines[index].p2());
        }
    }
    void drawEllipse(const QRectF& rect) override {
        command(12);
        hasher_.add(rect);
    }
    void drawEllipse(const QRect& rect) override { drawEllipse(QRectF(rect)); }
    void drawPath(const QPainterPath& path) override {
        command(13);
        hasher_.add(path);
    }
    void drawPoints(const QPointF* points, int count) override {
        command(14);
        for (int index = 0; index < count; ++index) hasher_.add(points[index]);
    }
    void drawPoints(const QPoint* points, int count) override {
        command(14);
        for (int index = 0; index < count; ++index) hasher_.add(QPointF(points[index]));
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        command(15);
        // The same points may be an open line or a filled shape under either fill rule; the mode
        // tells which.
        hasher_.add(static_cast<int>(mode));
        for (int index = 0; index < count; ++index) hasher_.add(points[index]);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        command(15);
        hasher_.add(static_cast<int>(mode));
        for (int index = 0; index < count; ++index) hasher_.add(QPointF(points[index]));
    }
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override {
        command(16);
        hasher_.add(rect);
        hasher_.add(pixmap.cacheKey());
        // Another part of the same pixmap has the same key, so in the same target only this tells
        // them apart.
        hasher_.add(source);
    }
    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override {
        command(17);
        hasher_.add(rect);
        hasher_.add(pixmap.cacheKey());
        hasher_.add(offset);
    }
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        command(18);
        hasher_.add(rect);
        hasher_.add(image.cacheKey());
        hasher_.add(source);
        hasher_.add(static_cast<int>(flags));
    }
    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
        command(19);
        hasher_.add(origin);
        hasher_.add(item.text());
        hasher_.add(item.font());
        hasher_.add(static_cast<int>(item.renderFlags()));
        // The same text in the same font counts as different when it is laid out wider or
        // narrower.
        hasher_.add(item.width());
    }

private:
    // Opens each command, so that a rectangle and an ellipse with the same bounds differ. A new
    // command needs a number not yet taken; overloads for integers and reals share theirs.
    void command(int code) { hasher_.add(code); }

    Hasher hasher_;
};

/// A surface of the widget's size and scale that only listens.
class FingerprintDevice final : public QPaintDevice {
public:
    FingerprintDevice(const QWidget& widget, qreal devicePixelRatio)
        : widget_(widget), devicePixelRatio_(devicePixelRatio) {}

    // The same engine each time, so that all painters opened on this device add to one sum. The
    // method is const while painting changes the engine, hence the `mutable` member.
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::uint64_t value() const { return engine_.value(); }

protected:
    // Sizes and resolutions come from the widget, so that painting code that asks its device
    // measures as it would on the widget itself; the pixel ratio is the caller's.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return widget_.width();
            case PdmHeight: return widget_.height();
            case PdmDepth: return 32;
            case PdmDevicePixelRatio: return qRound(devicePixelRatio_);
            // Keeps the fraction that the line above rounds away: a ratio of 1.5 gives 2 there and
            // 1.5 × 65536 = 98304 here.
            case PdmDevicePixelRatioScaled: return qRound(devicePixelRatio_ * devicePixelRatioFScale());
            case PdmWidthMM: return widget_.widthMM();
            case PdmHeightMM: return widget_.heightMM();
            case PdmNumColors: return widget_.colorCount();
            case PdmDpiX: return widget_.logicalDpiX();
            case PdmDpiY: return widget_.logicalDpiY();
            case PdmPhysicalDpiX: return widget_.physicalDpiX();
            case PdmPhysicalDpiY: return widget_.physicalDpiY();
            default: return QPaintDevice::metric(metric);
        }
    }

private:
    const QWidget& widget_;
    qreal devicePixelRatio_;
    mutable FingerprintEngine engine_;
};

}  // namespace

std::uint64_t paintFingerprint(QWidget& widget, qreal devicePixelRatio) {
    FingerprintDevice device(widget, devicePixelRatio);
    // Paint handlers really run here, with whatever else they do. The empty offset and region mean
    // the whole widget at the origin; leaving out `DrawWindowBackground` keeps a window's own
    // background out of the sum.
    widget.render(&device, {}, {}, QWidget::DrawChildren);
    return device.value();
}

}  // namespace quellio
