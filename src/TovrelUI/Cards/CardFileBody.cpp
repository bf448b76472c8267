/*
 * Writes the name, the number of further files and the folder of a file clip as a column of text
 * beside the icon's room. Layout comes before painting: a list of blocks with their heights is
 * built and summed, so that the column can be centred as a whole. A name too long for its box is
 * shortened by a binary search, which lays out each candidate in the font and box that the final
 * text uses.
 */
#include "TovrelUI/Cards/CardFileBody.h"

#include <filesystem>

#include <QDir>
#include <QPainter>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/TextScanning.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelUI/Cards/CardText.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Localization/TovrelL10n.h"

namespace quellio::CardFileBody {
namespace {

constexpr qreal kLeastColumnWidth = 10;
constexpr qreal kLeastTopInset = 10;
constexpr qreal kMoreFilesHeight = 14;
constexpr qreal kFolderHeight = 28;
constexpr std::size_t kLongestKeptExtension = 12;
constexpr std::size_t kShortestShortenedStem = 9;
constexpr std::size_t kStemPerTailCharacter = 6;
constexpr std::size_t kShortestTail = 3;
constexpr std::size_t kLongestTail = 6;

struct Style {
    qreal iconColumnWidth;
    qreal spacing;
    Font name;
    qreal maxNameHeight;
};

constexpr Style kRegular{
    .iconColumnWidth = 109, .spacing = 4, .name = Font::system(13, FontWeight::semibold), .maxNameHeight = 52};
constexpr Style kCompact{
    .iconColumnWidth = 69, .spacing = 2, .name = Font::system(11.5, FontWeight::semibold), .maxNameHeight = 34};

struct Block {
    TextLayout text;
    qreal height;
};

std::vector<Block> layOutBlocks(const ClipCardConfiguration& config, const Style& style, qreal width) {
    const ClipItem& clip = *config.item;
    // A clip without paths falls back to its plain text. This string has to outlive `path`, which
    // is a view and not a copy.
    const std::string shownPath = clip.filePaths.empty() ? clip.plainText : clip.filePaths.front().displayText();
    const std::string_view path = CardText::visibleHead(shownPath);
    const bool headerShowsName = clip.usesFilenameAsDisplayTitle();
    std::vector<Block> blocks;
    if (!headerShowsName) {
        const QSizeF box(width, style.maxNameHeight);
        const TextAttributes attributes{
            .font = style.name, .color = CardText::primaryColor(config), .lineBreak = LineBreak::wordWrap};
        TextLayout name = CardText::highlighted(
            formattedName(std::string(text::lastPathComponent(path)), box, style.name), attributes, box, config);
        // Read before the move below, since a moved-from layout need not report its size any more.
        const qreal height = name.size().height();
        blocks.push_back({std::move(name), height});
    }
    if (clip.filePaths.size() > 1) {
        const TextAttributes attributes{.font = Font::system(10.5, FontWeight::medium),
                                        .color = SystemColors::secondaryLabel(
                                            {.isDark = config.isDark, .increaseContrast = config.isHighContrast()})};
        const QString more = TovrelL10n::moreFilesCount(std::ssize(clip.filePaths) - 1);
        blocks.push_back({TextLayout(more, attributes, {width, kMoreFilesHeight}), kMoreFilesHeight});
    }
    // The folder stands in for a name that the header already shows, so even a compact card has at
    // least one block. A regular card whose header lacks the name gets both.
    if (headerShowsName || !config.isCompact) {
        const TextAttributes attributes{.font = Font::system(11),
                                        .color = TovrelTokens::Card::secondaryTextColor(config.isDark),
                                        .lineBreak = LineBreak::wordWrap};
        const std::string folder = SmartClipTitle::humanDirectorySubtitle(path, fromQt(QDir::homePath()));
        blocks.push_back({CardText::highlighted(folder, attributes, {width, kFolderHeight}, config), kFolderHeight});
    }
    return blocks;
}

}  // namespace

void paint(QPainter& painter, const ClipCardConfiguration& config, const CardMetrics& card) {
    const Style& style = config.isCompact ? kCompact : kRegular;
    const QRectF body = card.body();
    const qreal left = config.isRTL ? CardMetrics::kEdgeMargin : style.iconColumnWidth;
    const qreal width = std::max(body.width() - style.iconColumnWidth - CardMetrics::kEdgeMargin, kLeastColumnWidth);
    const std::vector<Block> blocks = layOutBlocks(config, style, width);

    // Starts one gap below zero, since the last block has no gap after it: heights 30 and 28 with
    // a spacing of 4 give -4 + 34 + 32 = 62.
    qreal total = -style.spacing;
    for (const Block& block : blocks) total += block.height + style.spacing;
    // A column too tall for the body would be centred past its top, so it starts at least 10 below
    // that and any excess goes downwards.
    qreal top = std::max(centeredTop(body, total), body.top() + kLeastTopInset);
    for (const Block& block : blocks) {
        block.text.paint(painter, {left, top});
        top += block.height + style.spacing;
    }
}

std::string formattedName(const std::string& name, QSizeF box, const Font& font) {
    const auto fits = [&](const std::string& candidate) {
        return !TextLayout(toQt(candidate), {.font = font, .lineBreak = LineBreak::wordWrap}, box).isTruncated();
    };
    // Only the last extension counts: "archive.tar.gz" gives ".gz", dot included, and leaves the
    // stem "archive.tar".
    const std::string suffix = std::filesystem::path(name).extension();
    const std::string_view stem = std::string_view(name).substr(0, name.size() - suffix.size());
    const std::size_t stemLength = text::characterCount(stem);
    const bool keepsExtension = suffix.size() > 1 && !text::isLongerThan(suffix.substr(1), kLongestKeptExtension);
    // A name without an extension, with a bare dot at its end, with an extension over 12
    // characters or with a stem under 9 comes back whole, even if it is too long. The fit is
    // tested last because it costs a text layout.
    if (!keepsExtension || stemLength < kShortestShortenedStem || fits(name)) return name;

    const std::size_t tailLength = std::clamp(stemLength / kStemPerTailCharacter, kShortestTail, kLongestTail);
    const std::string ending = text::concat("…", text::suffix(stem, tailLength), suffix);
    // If not even a head of one character fits, this ending is the result.
    std::string longestFitting = ending;
    // A stem of 40 characters keeps a tail of 6, so the head is sought between 1 and 33 and "…"
    // replaces at least one character. The first try is 17: a fit leads on to 18 to 33, a miss to
    // 1 to 16. `high` can reach 0, which ends the loop, but can't wrap below it, as `headLength`
    // is at least 1.
    for (std::size_t low = 1, high = stemLength - tailLength - 1; low <= high;) {
        const std::size_t headLength = (low + high) / 2;
        std::string candidate = text::concat(text::trimmedOfSpaces(text::prefix(stem, headLength)), ending);
        if (fits(candidate)) {
            longestFitting = std::move(candidate);
            low = headLength + 1;
        } else {
            high = headLength - 1;
        }
    }
    return longestFitting;
}

}  // namespace quellio::CardFileBody
