/*
 * Shows a clip as a card and redoes as little as a change calls for. `configure` compares the new
 * configuration with the last and tries the cheap outcomes first: no change, a time that reads the
 * same, a key cap alone. Otherwise it updates picture and colours and, if the texts are affected,
 * drops the face, which `face` fetches again during painting. The methods that read `config_`
 * unchecked, such as `metrics`, need a card that has been configured and not yet given back
 * through `prepareForReuse`.
 */
#include "TovrelUI/Cards/ClipCardNSView.h"

#include <QPainter>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Presentation/RelativeTimeFormatter.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Thumbnails/ClipThumbnailService.h"
#include "TovrelUI/Cards/CardFooter.h"
#include "TovrelUI/Cards/CardMedia.h"
#include "TovrelUI/Cards/CardOutline.h"
#include "TovrelUI/Cards/ClipCardRenderer.h"
#include "TovrelUI/Kit/BitmapCache.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TovrelTokens.h"

namespace quellio {
namespace {

constexpr qreal kInnerRingInset = 2;
constexpr qreal kInnerRingWidth = 1;

/// Whether two configurations differ in nothing but the hover and the selection that the card paints itself.
bool haveSameFace(ClipCardConfiguration old, const ClipCardConfiguration& config) {
    // Selecting a card can switch the check mark on, which is part of the face, so this has to be
    // compared before the selection is levelled below.
    if (old.showsSelectionMark() != config.showsSelectionMark()) return false;
    // `old` is a copy. Once these fields are made equal, the comparison covers all the others,
    // including any added later.
    old.isSelected = config.isSelected;
    old.isPrimary = config.isPrimary;
    old.showMultiSelectBadge = config.showMultiSelectBadge;
    old.isHovered = config.isHovered;
    return old == config;
}

/// Whether the card would look the same: opening the panel moves the cards' "now", which mostly leaves their times as
/// they were. The face sees the reference date only through the time in its key.
bool differOnlyInUnseenTime(ClipCardConfiguration old, const ClipCardConfiguration& config) {
    // Equal dates answer false, since the difference must then lie elsewhere. If the clips differ,
    // the final comparison fails, so it does no harm to use the new clip's creation date for both.
    if (old.referenceDate == config.referenceDate ||
        !RelativeTimeFormatter::readsTheSame(config.item->createdAt, old.referenceDate, config.referenceDate)) {
        return false;
    }
    old.referenceDate = config.referenceDate;
    return old == config;
}

/// Whether a card's quick-paste number is all that changed, and the room that its key cap takes with it: when a clip
/// arrives, that of every card on show moves by one.
bool differOnlyInKeyCap(ClipCardConfiguration old, const ClipCardConfiguration& config, qreal cardWidth) {
    // The kept face was laid out around the old key cap, so the new one must take the same room.
    if (old.quickPasteLabel == config.quickPasteLabel ||
        CardFooter::quickPasteKeyRoom(old, cardWidth) != CardFooter::quickPasteKeyRoom(config, cardWidth)) {
        return false;
    }
    old.quickPasteLabel = config.quickPasteLabel;
    // Both tests are needed, because `differOnlyInUnseenTime` is false for equal dates. `||`
    // finishes the comparison before `old` is moved from.
    return old == config || differOnlyInUnseenTime(std::move(old), config);
}

std::optional<QRectF> united(const std::optional<QRectF>& one, const std::optional<QRectF>& other) {
    if (!one || !other) return one ? one : other;
    return one->united(*other);
}

}  // namespace

ClipCardNSView::ClipCardNSView()
    : media_([this] { setNeedsDisplay(); }),
      surfaceColor_(Qt::transparent, [this] { setNeedsDisplay(); }),
      borderColor_(Qt::transparent, [this] { setNeedsDisplay(); }) {}

void ClipCardNSView::configure(ClipCardConfiguration config, TovrelStore& store) {
    if (config_ == config) return;
    if (config_ && differOnlyInUnseenTime(*config_, config)) {
        config_ = std::move(config);  // with the same time shown
        return;
    }
    if (config_ && differOnlyInKeyCap(*config_, config, metrics().size.width())) {
        // The old key cap is measured before the configuration is replaced and the new one after,
        // so that the repaint covers both.
        const QSizeF size = metrics().size;
        const std::optional<QRectF> before = ClipCardRenderer::quickPasteKeyRect(*config_, size);
        config_ = std::move(config);  // the face stays, and the key cap is painted over it
        if (const auto keyCaps = united(before, ClipCardRenderer::quickPasteKeyRect(*config_, size))) {
            setNeedsDisplay(*keyCaps);
        }
        return;
    }
    // Worked out while the old configuration is still there to compare with.
    const bool keepsFace = config_ && haveSameFace(*config_, config);
    const bool hoverChanged = config_ && config_->isHovered != config.isHovered;
    // A turned picture may keep its file name.
    if (config_ && config_->item->imageSize != config.item->imageSize) media_.clear();

    config_ = std::move(config);
    // A null bitmap makes `face` fetch a new one at the next painting.
    if (!keepsFace) face_.bitmap = {};
    media_.show(ThumbnailSource::of(*config_->item), store, ClipThumbnailService::kCardMaxPixel);
    // Colours fade only when the hover changes on a card that keeps its face. A reused card takes
    // those of its new clip at once.
    applyInteractiveState(keepsFace && hoverChanged);
    setNeedsDisplay();
}

// With `config_` empty the next `configure` takes the full path without animation, and the invalid
// accent in `face_` tells `face` that there is no earlier one to compare.
void ClipCardNSView::prepareForReuse() {
    StripCell::prepareForReuse();
    config_.reset();
    face_ = {};
    media_.clear();
}

std::optional<Uuid> ClipCardNSView::currentItemID() const {
    return config_ ? std::optional(config_->item->id) : std::nullopt;
}

std::optional<HoverFooterBarMetrics> ClipCardNSView::hoverFooterBarMetrics() const {
    if (!config_ || config_->isCompact) return std::nullopt;
    return CardFooter::hoverBarMetrics(*config_, metrics().size.width());
}

// Until the card has a frame it counts as standard size. After that the frame's size applies while
// header and footer keep their heights: a compact card 150 high has a body of 150 - 28 = 122.
CardMetrics ClipCardNSView::metrics() const {
    const CardMetrics standard = CardMetrics::of(config_->isCompact);
    return frame().isEmpty() ? standard : standard.resized(frame().size());
}

void ClipCardNSView::applyInteractiveState(bool animated) {
    const QColor surface =
        TovrelTokens::Card::surfaceColor(config_->isDark, config_->isHovered, config_->accessibilityOptions);
    const QColor border = CardOutline::border(*config_).color;
    if (animated) {
        surfaceColor_.animateUnlessMotionIsReduced(surface);
        borderColor_.animateUnlessMotionIsReduced(border);
    } else {
        surfaceColor_.set(surface);
        borderColor_.set(border);
    }
}

/// Fetched when it is first painted, so that cards placed just outside the strip cost nothing to open the panel.
const QImage& ClipCardNSView::face(qreal scale) {
    const QSizeF size = metrics().size;
    const QColor accent = SystemColors::accentFor(config_->isDark);
    // The accent can change without a call of `configure`, and the border may be drawn in it. This
    // has to come before `face_` takes the new accent, or the change would go unnoticed.
    if (face_.accent.isValid() && face_.accent != accent) applyInteractiveState(false);
    if (face_.bitmap.isNull() || face_.bitmap.devicePixelRatio() != scale || face_.size != size ||
        face_.accent != accent) {
        face_ = {ClipCardRenderer::cachedChrome(*config_, size, scale), size, accent};
    }
    return face_.bitmap;
}

std::size_t ClipCardNSView::outsideLookKey() const {
    return SystemColors::accentFor(config_->isDark).rgba();
}

Shadow ClipCardNSView::shadow() const {
    const bool isDark = config_->isDark;
    return config_->isPrimary ? CardOutline::primaryShadow(isDark) : CardOutline::restingShadow(isDark);
}

void ClipCardNSView::paintShadow(QPainter& painter) const {
    shadow().paint(painter, metrics().bounds(), metrics().cornerRadius);
}

QRectF ClipCardNSView::shadowBounds() const {
    return shadow().bounds(metrics().bounds());
}

// The key must hold everything that `paintShadow` and `paintSurface` draw from, or cards that look
// different would share one backdrop.
std::optional<std::string> ClipCardNSView::backdropKey() const {
    if (surfaceColor_.isAnimating()) return std::nullopt;  // every step would be kept
    const CardMetrics card = metrics();
    const Shadow cast = shadow();
    return bitmapKey(card.size.width(), card.size.height(), card.cornerRadius, cast.color.rgba64(), cast.radius,
                     cast.offsetY, surfaceColor_.value().rgba64());
}

void ClipCardNSView::paintSurface(QPainter& painter) const {
    const CardMetrics card = metrics();
    fillRounded(painter, card.bounds(), card.cornerRadius, surfaceColor_.value());
}

// The order is the stacking. The key cap lies over the face, which lets `configure` exchange it
// while the face stays.
void ClipCardNSView::paintContent(QPainter& painter) {
    const CardMetrics card = metrics();
    CardMedia::paint(painter, *config_, card, media_.image(), media_.hasTransparency());
    drawBitmap(painter, {0, 0}, face(deviceScale(painter)));
    ClipCardRenderer::paintQuickPasteKey(painter, *config_, card.size);
    if (config_->isSelected || config_->isPrimary) {
        // The radius shrinks by the same 2 as the rectangle, so the corners stay concentric: 16
        // becomes 14 on a regular card.
        strokeRounded(painter, inset(card.bounds(), kInnerRingInset, kInnerRingInset),
                      card.cornerRadius - kInnerRingInset, CardOutline::innerRingColor(*config_), kInnerRingWidth);
    }
    // The width comes straight from the configuration and jumps, while the colour may still be
    // fading.
    strokeRounded(painter, card.bounds(), card.cornerRadius, borderColor_.value(), CardOutline::border(*config_).width);
}

QString ClipCardNSView::accessibilityLabel(const ClipItem& clip) {
    std::string title = SmartClipTitle::accessibilityTitle(clip);
    if (clip.kind == ClipKind::image && !clip.imageFilename) title += ", picture not kept";
    const std::string_view source = text::trimmed(clip.sourceAppName);
    return toQt(source.empty() ? title : text::concat(title, ", from ", source));
}

QString ClipCardNSView::accessibilityValue(const ClipCardConfiguration& config) {
    const ClipItem& clip = *config.item;
    const bool isText = clip.kind == ClipKind::text || clip.kind == ClipKind::richText;
    // Uses a character count only if it is already there. Calling `presentation()` could read the
    // whole text just for this label.
    std::vector<std::string> parts{
        std::string(displayName(clip.kind)),
        isText && config.textPresentation ? config.textPresentation->characterCountLabel : clip.metadataSummary()};
    if (config.pinboard) parts.push_back("Pinboard " + config.pinboard->name);
    if (config.quickPasteLabel) parts.push_back("Quick paste " + *config.quickPasteLabel);
    if (config.isSelected) parts.emplace_back("Selected");
    return toQt(text::joined(parts, ", "));
}

}  // namespace quellio
