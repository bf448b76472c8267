/*
 * Paints a card's header, body and footer into bitmaps and keeps finished ones in one shared
 * cache. cachedChrome builds a text key from what the face shows and draws on a miss, leaving out
 * the quick-paste key cap, which paintQuickPasteKey lays over the result with the same size.
 * renderChrome draws both layers afresh and bypasses the cache, and renderDragPreview puts
 * surface, media and border around them. The cache and the draw counter are shared by all calls
 * without a lock.
 */
#include "TovrelUI/Cards/ClipCardRenderer.h"

#include <cmath>

#include <QPainter>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Presentation/RelativeTimeFormatter.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Cards/CardBody.h"
#include "TovrelUI/Cards/CardFooter.h"
#include "TovrelUI/Cards/CardHeader.h"
#include "TovrelUI/Cards/CardMedia.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio::ClipCardRenderer {
namespace {

constexpr BitmapCache::Limits kCacheLimits{.count = 96, .bytes = 64 << 20};
// Recognized text beyond this prefix does not take part in the key, so a change there leaves the
// key as it was.
constexpr std::size_t kRecognizedCharactersInKey = 160;

// Rises in render alone: a cache hit leaves it as it is, and so does a drag preview, which paints
// without render.
std::uint64_t drawnFaces = 0;

/// All of the face but the quick-paste key cap, which moves from card to card whenever a clip arrives. It lies clear
/// of everything else, so painting it last gives the same picture.
void paintKeptFace(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card) {
    CardHeader::paint(painter, config, card);
    CardBody::paint(painter, config, card);
    if (!config.isCompact) CardFooter::paint(painter, config, card);
}

void paintKeyCap(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card) {
    CardBody::paintQuickPasteKey(painter, config, card);
    CardFooter::paintQuickPasteKey(painter, config, card);
}

void paintFace(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card) {
    paintKeptFace(painter, config, card);
    paintKeyCap(painter, config, card);
}

using FacePainting = void (*)(QPainter&, const ClipCardConfiguration&, const CardMetrics&);

// The metrics are resized to the bitmap's size, so a cap painted later fits this face only if it
// is given the same size.
QImage render(FacePainting paint, const ClipCardConfiguration& config, QSizeF size, qreal scale) {
    ++drawnFaces;
    QImage face = makeBitmap(size, scale);
    QPainter painter(&face);
    paint(painter, config, CardMetrics::of(config.isCompact).resized(size));
    return face;
}

std::string keyCapRoom(const ClipCardConfiguration& config, QSizeF size) {
    const std::optional<qreal> width = CardFooter::quickPasteKeyRoom(config, size.width());
    // Seventeen significant digits tell any two doubles apart. No room gives an empty text, which
    // no number's text equals.
    return width ? QString::number(*width, 'g', 17).toStdString() : "";
}

/// The part of the key that the configuration's reference date takes part in.
std::string timeKey(const ClipCardConfiguration& config) {
    // The wording itself goes into the key, not the date, so a new reference date costs a new face
    // only when the text reads differently.
    return RelativeTimeFormatter::string(config.item->createdAt, config.referenceDate, Locale::current(),
                                         fromQt(TovrelL10n::justNow()));
}

std::string digit(bool flag) {
    return flag ? "1" : "0";
}

// Name and color are in the segment beside the identifier, so renaming or recoloring a pinboard
// gives its clips new keys.
std::string pinboardSegment(const std::optional<Pinboard>& pinboard) {
    return pinboard ? text::concat(pinboard->id.string(), ":", pinboard->name, ":", rawValue(pinboard->color)) : "";
}

}  // namespace

BitmapCache& cache() {
    static BitmapCache faces(kCacheLimits);
    return faces;
}

std::string cacheKey(const ClipCardConfiguration& config, QSizeF size, qreal scale) {
    const ClipItem& clip = *config.item;
    // The size loses its fraction and the scale is rounded to tenths: 240.7 by 300 at 1.25 ends in
    // 240x300@13, because lround takes 12.5 away from zero.
    const std::string segments[] = {
        clip.id.string(),
        clip.contentHash,
        clip.customTitle.value_or(""),
        clip.ocrText ? std::string(text::prefix(*clip.ocrText, kRecognizedCharactersInKey)) : "",
        pinboardSegment(config.pinboard),
        digit(config.showPinboardBadgeInFooter),
        keyCapRoom(config, size),
        digit(config.isCompact),
        digit(config.isDark),
        digit(config.isRTL),
        digit(config.showsSelectionMark()),
        config.accessibilityOptions.cacheKeySegment(),
        timeKey(config),
        text::concat(static_cast<int>(size.width()), "x", static_cast<int>(size.height()), "@",
                     std::lround(scale * 10)),
    };
    // " Foo " and "foo" share a face, and a query of blanks alone counts as no search.
    const std::string query = text::lowercased(text::trimmed(config.searchHighlightQuery));
    return text::joined(segments, "|") + (query.empty() ? "" : "|q:" + query);
}

QImage renderChrome(const ClipCardConfiguration& config, QSizeF size, qreal scale) {
    return render(paintFace, config, size, scale);
}

std::optional<QRectF> quickPasteKeyRect(const ClipCardConfiguration& config, QSizeF size) {
    const CardMetrics card = CardMetrics::of(config.isCompact).resized(size);
    // The body's answer wins; the footer is asked when the body has none. The metrics are made as
    // in paintQuickPasteKey, so rectangle and painted cap agree.
    if (const std::optional<QRectF> rect = CardBody::quickPasteKeyRect(config, card)) return rect;
    return CardFooter::quickPasteKeyRect(config, card);
}

std::uint64_t drawnFaceCount() {
    return drawnFaces;
}

QImage cachedChrome(const ClipCardConfiguration& config, QSizeF size, qreal scale) {
    // A face can also go stale without any change to its key: the desktop's accent changes, the same content is copied
    // again from another application or, for a picture, from another file, a picture is lost, or two screens' scales
    // round to the same tenth.
    const ClipItem& clip = *config.item;
    // This text follows that of cacheKey, so entries are stored under a longer key than cacheKey
    // returns. A picture's file name counts only as present or absent.
    const std::string circumstances =
        text::concat(bitmapKey(SystemColors::accentFor(config.isDark).rgba(), scale), clip.sourceAppName, "|",
                     clip.sourceAppBundleID.value_or(""), "|", clip.imageFilename ? "1" : "0",
                     clip.filePaths.empty() ? "" : clip.filePaths.front().bytes());
    // A cap drawn into this bitmap would stay there after the card's number had moved, since the
    // key knows only the room it takes.
    return cache().findOrMake(cacheKey(config, size, scale) + circumstances,
                              [&] { return render(paintKeptFace, config, size, scale); });
}

void paintQuickPasteKey(QPainter& painter, const ClipCardConfiguration& config, QSizeF size) {
    if (config.quickPasteLabel) paintKeyCap(painter, config, CardMetrics::of(config.isCompact).resized(size));
}

QImage renderDragPreview(const ClipCardConfiguration& config, QSizeF size, qreal scale, const QImage& media,
                         bool mediaHasTransparency) {
    const CardMetrics card = CardMetrics::of(config.isCompact).resized(size);
    QImage preview = makeBitmap(size, scale);
    QPainter painter(&preview);
    fillRounded(painter, card.bounds(), card.cornerRadius,
                TovrelTokens::Card::surfaceColor(config.isDark, config.isHovered, config.accessibilityOptions));
    // Media goes above the surface but below the face, so header and text stay readable over it.
    // The border comes last and is covered by neither.
    CardMedia::paint(painter, config, card, media, mediaHasTransparency);
    paintFace(painter, config, card);
    strokeRounded(painter, card.bounds(), card.cornerRadius, ink(config.isDark, 0.14, 0.1), 1);
    return preview;
}

}  // namespace quellio::ClipCardRenderer
