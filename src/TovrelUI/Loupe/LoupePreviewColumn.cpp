/*
 * Shows one clip in a rounded well. Text and links go to the text child, images and files to the
 * thumbnail child; show() hides both, then fills and shows the one that fits the clip. Colours,
 * images without a stored file and file clips without paths have no child to show and are painted
 * by paintEvent() straight onto the well. Since images and files share the thumbnail child, each
 * sets its callbacks, source and padding anew.
 */
#include "TovrelUI/Loupe/LoupePreviewColumn.h"

#include <QPainter>

#include "TovrelCore/Presentation/ColorCodeClassifier.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Cards/ClipThumbnailView.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/TextSpans.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Loupe/LoupeFacts.h"
#include "TovrelUI/Loupe/LoupeTextView.h"

namespace quellio {
namespace {

namespace Card = TovrelTokens::Card;

constexpr qreal kWellRadius = 10;
constexpr qreal kThumbnailRadius = 4;
constexpr int kTextPadding = 16;
constexpr int kImagePadding = 6;
constexpr int kFilePadding = 10;
constexpr int kLargestImagePixel = 2880;
constexpr int kLargestFilePixel = 1440;
constexpr int kCardThumbnailPixel = 640;
constexpr qreal kFileIconSide = 112;
constexpr Font kTextFont = Font::monospaced(13.5);
constexpr qreal kTextLineSpacing = 4.5;
constexpr double kDarkInkLuminance = 0.179;
const QColor kFallbackSwatch = QColor::fromRgbF(0.31f, 0.27f, 0.9f);

QColor wellFill(const LoupeLook& look) {
    return look.isDark ? white(look.highContrast ? 0.1 : 0.05) : black(look.highContrast ? 0.08 : 0.04);
}

qreal wellBorderWidth(const LoupeLook& look) {
    return look.highContrast ? 1.25 : 0.75;
}

void paintThumbnailRing(QPainter& painter, const QRectF& rect, const LoupeLook& look) {
    const QColor ring = look.isDark ? white(look.highContrast ? 0.28 : 0.1) : black(look.highContrast ? 0.26 : 0.1);
    strokeRounded(painter, rect, kThumbnailRadius, ring, look.highContrast ? 1.0 : 0.5);
}

/// As the card says it: the clip's text only stood for the picture.
void paintLostPicture(QPainter& painter, const QRectF& well, const LoupeLook& look) {
    constexpr qreal kHalfGap = 14;
    constexpr qreal kCaptionHeight = 20;
    const QColor color = Card::secondaryTextColor(look.isDark);
    // The symbol's area moves up by the half gap and the caption starts as far below the centre:
    // in a well 200 high, the caption runs from 114 to 134.
    Symbol{"photo", 32}.paint(painter, well.translated(0, -kHalfGap), color);
    drawText(painter, {well.left(), well.center().y() + kHalfGap, well.width(), kCaptionHeight},
             QStringLiteral("Picture not kept"),
             {.font = Font::system(13), .color = color, .alignment = TextAlignment::center});
}

}  // namespace

void paintFileThumbnail(QPainter& painter, const QRectF& bounds, const QImage& image, const std::string& path,
                        qreal iconSide, qreal cornerRadius) {
    // Leaves the area bare when there is nothing to draw, be it a preview or an icon.
    if (image.isNull()) return;
    // A file without a preview is delivered as the icon of its type, kept in a cache of its own under another key;
    // it is not to be blown up.
    if (image.size() == ClipThumbnails::fileTypeIcon(path).size()) {
        // A square around the centre of `bounds`: with a side of 112 and the centre at (200, 150)
        // it runs from (144, 94) to (256, 206).
        const QRectF box(bounds.center() - QPointF(iconSide, iconSide) / 2, QSizeF(iconSide, iconSide));
        painter.drawImage(aspectFitRect(image.deviceIndependentSize(), box), image);
        return;
    }
    drawRoundedImage(painter, aspectFitRect(image.deviceIndependentSize(), bounds), cornerRadius, image);
}

LoupePreviewColumn::LoupePreviewColumn(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), text_(new LoupeTextView(this)), thumbnail_(new ClipThumbnailView(this)) {
    text_->setPadding(kTextPadding);
    text_->onCopy = [this](const QString& selected) { model_.copyText(fromQt(selected)); };
    text_->hide();
    thumbnail_->hide();
}

void LoupePreviewColumn::show(const ClipRef& clip, std::string_view searchQuery, const LoupeLook& look) {
    // Clip and look are stored first, because the helpers below and the later painting read look_
    // from the member.
    clip_ = clip;
    look_ = look;
    // Both go, not just the one in use: showImage() and showFile() return early when the clip
    // names no file, and the previous clip's picture would otherwise stay on show.
    text_->hide();
    thumbnail_->hide();
    if (!clip_) return update();
    switch (clip_->kind) {
        case ClipKind::text:
        case ClipKind::richText:
        case ClipKind::link: showText(*clip_, searchQuery); break;
        case ClipKind::image: showImage(*clip_); break;
        case ClipKind::file: showFile(*clip_); break;
        case ClipKind::color: break;
    }
    // The padding depends on the kind and the border on the look, so the children are placed again
    // even when the column keeps its size.
    placeChildren();
    update();
}

void LoupePreviewColumn::showText(const ClipItem& clip, std::string_view searchQuery) {
    const bool isLink = clip.kind == ClipKind::link;
    // A link shows its address, or its plain text when it has none. The conditional yields a new
    // string, whose life the reference extends to the end of the method.
    const std::string& shown = isLink ? clip.urlString.value_or(clip.plainText) : clip.plainText;
    std::vector<TextSpan> spans;
    if (!isLink && model_.cardTextPresentation(clip).supportsSyntaxHighlighting) {
        spans = TextSpans::syntaxColors(shown, look_.isDark, {.increaseContrast = look_.highContrast});
    }
    // Matches go to the end of the list, behind the syntax colours, whose ranges they may overlap.
    for (TextSpan& match : look_.searchHighlights(shown, searchQuery)) spans.push_back(std::move(match));
    text_->setContent(
        toQt(shown),
        {.font = kTextFont, .color = Card::primaryTextColor(look_.isDark), .lineSpacing = kTextLineSpacing}, spans);
    text_->show();
}

void LoupePreviewColumn::showImage(const ClipItem& clip) {
    if (!clip.imageFilename) return;
    const ThumbnailSource source = ThumbnailSource::stored(*clip.imageFilename, clip.id);
    thumbnailPadding_ = kImagePadding;
    // The callbacks run later, when the thumbnail paints, so they hold a copy of the look. A
    // changed look comes with another show(), which sets new callbacks.
    const LoupeLook look = look_;
    const auto draw = [look](QPainter& painter, const QRectF& bounds, const QImage& image) {
        const QRectF fitted = aspectFitRect(image.deviceIndependentSize(), bounds);
        drawRoundedImage(painter, fitted, kThumbnailRadius, image);
        paintThumbnailRing(painter, fitted, look);
    };
    thumbnail_->content = draw;
    TovrelStore& store = model_.store();
    // The store is captured by reference and must outlive this callback; the source and the look
    // are copies.
    thumbnail_->placeholder = [draw, source, &store, look](QPainter& painter, const QRectF& bounds) {
        // The card's picture is in memory while the strip shows it; until the large one arrives it stands in.
        const QImage card = ClipThumbnails::cached(source, store, kCardThumbnailPixel);
        if (!card.isNull()) return draw(painter, bounds, card);
        Symbol{"photo", 28}.paint(painter, bounds, Card::secondaryTextColor(look.isDark));
    };
    // Comes after both callbacks are set, so that whatever it brings is drawn for this clip and
    // not by the callbacks of the one before.
    thumbnail_->setSource(source, store, kLargestImagePixel);
    thumbnail_->show();
}

void LoupePreviewColumn::showFile(const ClipItem& clip) {
    if (clip.filePaths.empty()) return;
    // Only the first of several files is shown. The callbacks capture this copy of its path and do
    // not depend on the clip.
    const std::string path = clip.filePaths.front().bytes();
    thumbnailPadding_ = kFilePadding;
    thumbnail_->content = [path](QPainter& painter, const QRectF& bounds, const QImage& image) {
        paintFileThumbnail(painter, bounds, image, path, kFileIconSide, kThumbnailRadius);
    };
    // Draws the icon by the same function that draws the loaded image, so a file without a preview
    // looks the same before and after its load. The icon's size matches itself there, so the
    // radius of 0 is not used.
    thumbnail_->placeholder = [path](QPainter& painter, const QRectF& bounds) {
        paintFileThumbnail(painter, bounds, ClipThumbnails::fileTypeIcon(path), path, kFileIconSide, 0);
    };
    thumbnail_->setSource(ThumbnailSource::file(path), model_.store(), kLargestFilePixel);
    thumbnail_->show();
}

// Takes the same path through colorCode() and lines() as the painting, so both give the same text.
QStringList LoupePreviewColumn::colorLines() const {
    if (!clip_ || clip_->kind != ClipKind::color) return {};
    return ColorSwatch::lines(toQt(LoupeFacts::colorCode(*clip_)));
}

bool prefersDarkInk(const RGBColor& color) {
    // Strictly above: a luminance of exactly 0.179 still gets white text.
    return color.relativeLuminance() > kDarkInkLuminance;
}

// A code that parses to 255, 128, 0 gives itself and "RGB(255, 128, 0)"; one that does not parse
// gives itself alone. paint() takes the first and the last entry, so a third line would need a
// change there.
QStringList ColorSwatch::lines(const QString& code) {
    QStringList lines{code};
    if (const std::optional<RGBColor> rgb = ColorCodeClassifier::rgbComponents(fromQt(code))) {
        lines << QString::asprintf("RGB(%d, %d, %d)", rgb->red, rgb->green, rgb->blue);
    }
    return lines;
}

void ColorSwatch::paint(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QString& code) const {
    const std::optional<RGBColor> rgb = ColorCodeClassifier::rgbComponents(fromQt(code));
    fillRounded(painter, rect, cornerRadius, rgb ? QColor(rgb->red, rgb->green, rgb->blue) : kFallbackSwatch);
    const QColor ink = rgb && prefersDarkInk(*rgb) ? darkInk : white();
    const QStringList shown = lines(code);
    // The lines are centred as one block: with heights of 40 and 16 and a gap of 8 it is 64 high,
    // so in an area 200 high the lines start at 68 and 116.
    const qreal height = codeFont.lineHeight() + (shown.size() > 1 ? lineGap + componentsFont.lineHeight() : 0);
    QRectF line(rect.left(), centeredTop(rect, height), rect.width(), codeFont.lineHeight());
    drawText(painter, line, shown.front(), {.font = codeFont, .color = ink, .alignment = TextAlignment::center});
    if (shown.size() < 2) return;
    line = QRectF(rect.left(), line.bottom() + lineGap, rect.width(), componentsFont.lineHeight());
    drawText(painter, line, shown.back(),
             {.font = componentsFont, .color = faded(ink, componentsOpacity), .alignment = TextAlignment::center});
}

void LoupePreviewColumn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF well = rect();
    fillRounded(painter, well, kWellRadius, wellFill(look_));
    if (clip_ && clip_->kind == ClipKind::color) {
        const ColorSwatch swatch{.codeFont = Font::monospaced(32, FontWeight::bold),
                                 .componentsFont = Font::monospaced(13, FontWeight::medium),
                                 .lineGap = 8,
                                 .darkInk = QColor(0x0F172A),
                                 .componentsOpacity = 0.86};
        swatch.paint(painter, well, kWellRadius, toQt(LoupeFacts::colorCode(*clip_)));
    }
    if (clip_ && clip_->kind == ClipKind::file && clip_->filePaths.empty()) {
        Symbol{"doc", 32}.paint(painter, well, Card::secondaryTextColor(look_.isDark));
    }
    if (clip_ && clip_->kind == ClipKind::image && !clip_->imageFilename) paintLostPicture(painter, well, look_);
    // Drawn last, or a colour swatch, which fills the well to its edge, would cover the border.
    strokeRounded(painter, well, kWellRadius, Card::hairlineColor(look_.isDark, look_.highContrast),
                  wellBorderWidth(look_));
}

void LoupePreviewColumn::resizeEvent(QResizeEvent*) {
    placeChildren();
}

void LoupePreviewColumn::placeChildren() {
    // Inside the border, which is painted below them.
    const int border = static_cast<int>(std::ceil(wellBorderWidth(look_)));
    text_->setGeometry(rect().marginsRemoved({border, border, border, border}));
    // Zero until the first image or file; while text is on show it keeps its last value, which
    // does not matter as the thumbnail is hidden.
    const int padding = thumbnailPadding_;
    thumbnail_->setGeometry(rect().marginsRemoved({padding, padding, padding, padding}));
}

}  // namespace quellio
