/*
 * Builds the details of one clip as a column of rows and then fits them to the height at hand. A
 * call to show discards the previous content and adds header, title, file name, details box, hint
 * and action bar from top to bottom. Those steps leave behind the row pointers and the bar height
 * that fitToHeight reads, so the fit comes last. A resize repeats only the fit, and a change of
 * the copied state touches only the copy button. Clicks end in the model, the workspace or the
 * callbacks in Actions.
 */
#include "TovrelUI/Loupe/LoupeDetailsColumn.h"

#include <cmath>

#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "TovrelCore/Base/Locale.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Presentation/ColorCodeClassifier.h"
#include "TovrelCore/Presentation/RelativeTimeFormatter.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"
#include "TovrelPlatform/Files/Workspace.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelPlatform/Wording/PlatformText.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Localization/TovrelL10n.h"
#include "TovrelUI/Loupe/LoupeButtons.h"
#include "TovrelUI/Loupe/LoupeFacts.h"
#include "TovrelUI/Loupe/LoupePreviewColumn.h"
#include "TovrelUI/Loupe/LoupeTextView.h"

namespace quellio {
namespace {

namespace Card = TovrelTokens::Card;

constexpr Font kMetadataFont = Font::system(11.5, FontWeight::medium);
constexpr Font kTitleFont = Font::system(16.5, FontWeight::semibold);
constexpr Font kFileNameFont = Font::monospaced(10.5);
constexpr Font kHintFont = Font::system(11, FontWeight::medium);
constexpr Font kSectionFont = Font::system(11, FontWeight::semibold);
constexpr Font kBlockFont = Font::monospaced(11.5);
constexpr Font kStatisticsFont = Font::system(12);
constexpr Font kNoteFont = Font::system(11.5);
constexpr Font kPinboardFont = Font::system(11.5, FontWeight::medium);
constexpr Font kColorValueFont = Font::monospaced(12);
constexpr qreal kBlockLineSpacing = 3.5;
constexpr qreal kCloseButtonSide = 24;
constexpr qreal kBoxRadius = 10;
constexpr int kPinboardDot = 7;

const char* const kHint = "← → switch · Space closes";

/// A title in which the search matches are marked; it wraps to at most two lines.
class MarkedText final : public QWidget {
public:
    // The spans must have been computed on the same text, since they mark places in it.
    MarkedText(QString text, TextAttributes attributes, std::vector<TextSpan> spans)
        : text_(std::move(text)), attributes_(std::move(attributes)), spans_(std::move(spans)) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAccessibleName(text_);
        setToolTip(plainToolTip(text_));
    }

    const QString& text() const { return text_; }
    // The early return spares a new layout pass when nothing changes; otherwise updateGeometry is
    // needed because the height for a given width depends on the line limit.
    void setMaxLines(int lines) {
        if (attributes_.maxLines == lines) return;
        attributes_.maxLines = lines;
        updateGeometry();
        update();
    }
    /// The height of `lines` lines, whatever the width.
    int linesHeight(int lines) const {
        // Measures with a copy of the attributes, so asking for the height of one or two lines
        // leaves the limit on show untouched. That lets fitToHeight compare both before it
        // decides.
        TextAttributes attributes = attributes_;
        attributes.maxLines = lines;
        return static_cast<int>(
            std::ceil(TextLayout(text_, attributes,
                                 {static_cast<qreal>(LoupeDetailsColumn::kWidth), TextLayout::kUnbounded}, spans_)
                          .size()
                          .height()));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return static_cast<int>(std::ceil(layoutIn(width).size().height()));
    }
    QSize sizeHint() const override { return {LoupeDetailsColumn::kWidth, heightForWidth(LoupeDetailsColumn::kWidth)}; }

private:
    // Measuring and painting both go through this layout, so the lines drawn at a width are those
    // that heightForWidth counted for it.
    TextLayout layoutIn(int width) const {
        return TextLayout(text_, attributes_, {static_cast<qreal>(width), TextLayout::kUnbounded}, spans_);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        layoutIn(width()).paint(painter, {0, 0});
    }

    QString text_;
    TextAttributes attributes_;
    std::vector<TextSpan> spans_;
};

/// The rounded box behind the details of a kind.
class DetailsBox final : public QWidget {
public:
    explicit DetailsBox(const LoupeLook& look) : look_(look) {}

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // High contrast nearly doubles the strength of the veil, as it also strengthens the border
        // below.
        const QColor fill =
            look_.isDark ? white(look_.highContrast ? 0.08 : 0.045) : black(look_.highContrast ? 0.055 : 0.032);
        fillRounded(painter, rect(), kBoxRadius, fill);
        strokeRounded(painter, rect(), kBoxRadius, Card::hairlineColor(look_.isDark, look_.highContrast),
                      look_.highContrast ? 1 : 0.75);
    }

    LoupeLook look_;
};

class Dot final : public QWidget {
public:
    explicit Dot(QColor color) : color_(color) { setFixedSize(kPinboardDot, kPinboardDot); }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawEllipse(rect());
    }
    QColor color_;
};

// The tooltip carries the whole text, since the label itself may be truncated in the column's
// fixed width.
Label* label(const QString& text, Font font, const QColor& color, LineBreak lineBreak = LineBreak::truncateTail) {
    auto* label = new Label(text, {.font = font, .color = fixedColor(color), .lineBreak = lineBreak});
    label->setToolTip(plainToolTip(text));
    return label;
}

}  // namespace

LoupeDetailsColumn::LoupeDetailsColumn(AppModel& model, Actions actions, QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)), layout_(new QVBoxLayout(this)) {
    setFixedWidth(kWidth);
    // The column takes the height the loupe has, however short; `fitToHeight` makes its content fit.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    // Without this the layout would impose its content's minimum height on the column, which could
    // then not become shorter than its rows and would leave fitToHeight nothing to do.
    layout_->setSizeConstraint(QLayout::SetNoConstraint);
    layout_->setContentsMargins({});
    layout_->setSpacing(0);
}

// Rebuilds the column from nothing. A null clip leaves it empty, with content_ null, which the
// other methods check before they touch any row.
void LoupeDetailsColumn::show(const ClipRef& clip, std::string_view searchQuery, const LoupeLook& look) {
    look_ = look;
    copyButton_ = nullptr;
    copyKey_.clear();
    // Deleting content_ destroys its child widgets and layouts, so the pointers into it, namely
    // the copy button, the header, its facts and the rows, are reset around this line. One left
    // behind would dangle.
    delete content_;
    content_ = nullptr;
    header_ = nullptr;
    headerFacts_.clear();
    title_ = fileName_ = box_ = hint_ = {};
    // Forces the next fit to run: the new rows have not been fitted even if the column's height is
    // the same as before.
    fittedHeight_ = -1;
    if (!clip) return;

    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins({});
    column->setSpacing(0);
    layout_->addWidget(content_);

    addHeader(*clip);
    const std::string title = SmartClipTitle::cardDisplayTitle(*clip);
    const QString shownTitle = toQt(title);
    // The limit of two lines is only the starting point; fitToHeight lowers it to one when room is
    // short.
    addSpaced(title_,
              new MarkedText(shownTitle,
                             {.font = kTitleFont,
                              .color = Card::primaryTextColor(look_.isDark),
                              .lineBreak = LineBreak::wordWrap,
                              .maxLines = 2},
                             look_.searchHighlights(title, searchQuery)),
              4);
    // The title is passed along so that a file name equal to it is not shown twice. When there is
    // no name to show, fileName_ stays without a widget and counts as height 0 in the fit.
    if (const std::optional<std::string> fileName = LoupeFacts::screenshotFileName(*clip, title)) {
        addSpaced(fileName_,
                  label(toQt(*fileName), kFileNameFont, Card::mutedTextColor(look_.isDark, look_.highContrast),
                        LineBreak::truncateMiddle),
                  3);
    }
    // Worked out once and handed to both the details box and the action bar, so the recognized
    // text and the button that copies it appear together or not at all.
    const std::optional<std::string> cleanedOCR = LoupeFacts::cleanedOCR(*clip);
    addDetails(*clip, cleanedOCR, searchQuery);
    addSpaced(hint_, label(kHint, kHintFont, Card::mutedTextColor(look_.isDark, look_.highContrast)), 8);
    // Should the details box give way, the action bar still stands at the foot of the column.
    column->addStretch(0);
    column->addSpacing(8);
    addActionBar(*clip, cleanedOCR);
    // Qt does not show a child added to an already visible parent by itself, so the new content is
    // shown explicitly.
    content_->show();
    fitToHeight();
}

// The gap is a spacer item of its own, recorded in the row, so that it can be collapsed together
// with the widget. The column's layout spacing is 0, which leaves such items as the gaps between
// rows. The layout owns the spacer; the row only points to it and must be reset when content_ is
// deleted.
void LoupeDetailsColumn::addSpaced(Row& row, QWidget* widget, int space, int stretch) {
    auto* column = static_cast<QVBoxLayout*>(content_->layout());
    row = {.widget = widget,
           .spaceAbove = new QSpacerItem(0, space, QSizePolicy::Minimum, QSizePolicy::Fixed),
           .space = space};
    column->addSpacerItem(row.spaceAbove);
    column->addWidget(widget, stretch);
}

// A hidden widget takes no room in a layout but its spacer still would, so the spacer is set to 0
// as well and gets its recorded space back later. The new size counts only once the layout is
// invalidated, which fitToHeight does at its end. A row without a widget is left alone.
void LoupeDetailsColumn::setShown(Row& row, bool shown) {
    if (!row.widget) return;
    row.widget->setVisible(shown);
    row.spaceAbove->changeSize(0, shown ? row.space : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void LoupeDetailsColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToHeight();
}

// Decides from the height alone which rows stay. The measures come from size hints and line
// heights, not from what is currently visible, so growing the column back restores what shrinking
// it took away.
void LoupeDetailsColumn::fitToHeight() {
    if (!content_ || !title_.widget || height() == fittedHeight_) return;
    fittedHeight_ = height();
    auto* title = static_cast<MarkedText*>(title_.widget);
    auto* column = static_cast<QVBoxLayout*>(content_->layout());
    // A missing row needs neither its height nor the space above it.
    const auto heightOf = [](const Row& row, int widgetHeight) { return row.widget ? row.space + widgetHeight : 0; };
    // Starts from the close button's side, because that button stays in the header even when the
    // facts are hidden.
    int factsHeight = static_cast<int>(std::ceil(kCloseButtonSide));
    for (QWidget* fact : headerFacts_) factsHeight = std::max(factsHeight, fact->sizeHint().height());
    const int fileName = heightOf(fileName_, fileName_.widget ? fileName_.widget->sizeHint().height() : 0);
    // The box is counted at its minimum, not its preferred height: a long text scrolls inside it,
    // and any height left over reaches the box through its stretch.
    const int box = box_.space + box_.widget->minimumSizeHint().height();
    const int hint = heightOf(hint_, hint_.widget->sizeHint().height());
    const int twoLines = title_.space + title->linesHeight(2);
    const int oneLine = title_.space + title->linesHeight(1);
    // The 8 is the fixed spacing that show puts above the action bar; the two have to agree, or
    // the fit is off by the difference.
    const int bar = 8 + barHeight_;

    // The header, one line of title and the action bar come first; the title takes the header's place when even they
    // do not fit. What room is left goes to the rest, row by row, the most needed first.
    const bool titleInHeader = factsHeight + oneLine + bar > height();
    int room = height() - (titleInHeader ? std::max(factsHeight, oneLine - title_.space) : factsHeight + oneLine) - bar;
    // A successful call uses up room, so the order of the calls below is the order of priority. A
    // refused row uses nothing, and a smaller one after it may still fit: with 60 left, a second
    // title line of 20 leaves 40, a box of 70 is refused, a hint of 22 leaves 18, and a file name
    // of 16 still goes in. With the title in the header every call is refused.
    const auto fits = [&](int needed) {
        if (titleInHeader || needed > room) return false;
        room -= needed;
        return true;
    };
    // Asks only for the extra height of the second line, since the first is already part of the
    // room's calculation.
    title->setMaxLines(fits(twoLines - oneLine) ? 2 : 1);
    setShown(box_, fits(box));
    setShown(hint_, fits(hint));
    setShown(fileName_, fits(fileName));
    for (QWidget* fact : headerFacts_) fact->setVisible(!titleInHeader);
    // Whether the header's layout holds the title tells where it is now, so the title is moved
    // only when its place changes and repeated fits leave it alone.
    if (titleInHeader != (header_->indexOf(title) >= 0)) {
        if (titleInHeader) {
            column->removeWidget(title);
            // Goes in front of the hidden facts with a stretch of 1, so it takes the width up to
            // the close button.
            header_->insertWidget(0, title, 1);
        } else {
            header_->removeWidget(title);
            // The title's spacer stays in the column while the title is away and marks its place,
            // so the title returns right below it, whatever rows follow.
            column->insertWidget(column->indexOf(title_.spaceAbove) + 1, title);
        }
    }
    title_.spaceAbove->changeSize(0, titleInHeader ? 0 : title_.space, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Resized spacers take effect only after the layout drops its cached sizes.
    column->invalidate();
}

// Lines up the facts, each followed by a dot only where another fact comes after it, and then the
// close button. A source name that is blank after trimming is left out with its dot, so the line
// then begins with the age.
void LoupeDetailsColumn::addHeader(const ClipItem& clip) {
    const QColor secondary = Card::secondaryTextColor(look_.isDark);
    auto* header = row(6);
    // Facts and dots alike are recorded in headerFacts_, which is how fitToHeight measures them
    // and hides them as a group.
    const auto addFact = [&](const QString& text, int stretch = 0) {
        headerFacts_.push_back(label(text, kMetadataFont, secondary));
        header->addWidget(headerFacts_.back(), stretch);
    };
    const std::string source(text::trimmed(clip.sourceAppName));
    if (!source.empty()) {
        addFact(toQt(source));
        addFact("·");
    }
    // The age is reckoned up to the date the model supplies, not to a clock read here.
    const Date reference = model_.stavelReferenceDate();
    const QString age = toQt(
        RelativeTimeFormatter::string(clip.createdAt, reference, Locale::current(), fromQt(TovrelL10n::justNow())));
    addFact(age);
    if (const std::string summary = clip.metadataSummary(); !summary.empty()) {
        addFact("·");
        // The summary comes last and has the stretch, so it takes the width that the shorter facts
        // leave.
        addFact(toQt(summary), 1);
    }
    header->addStretch(0);
    header->addSpacing(4);
    auto* close = new LoupeIconButton("xmark", kCloseButtonSide, look_.isDark, look_.highContrast);
    close->setToolTip("Close preview (Space)");
    close->setAccessibleName("Close preview");
    close->onClick = [this] { callIfSet(actions_.close); };
    // Added straight to the layout and not through addFact, so hiding the facts leaves the button
    // in place.
    header->addWidget(close);
    header_ = header;
    static_cast<QVBoxLayout*>(content_->layout())->addLayout(header);
}

// Fills one box according to the clip's kind. Long text goes into a scrolling block that takes the
// spare height; short facts become labels kept at the top.
void LoupeDetailsColumn::addDetails(const ClipItem& clip, const std::optional<std::string>& cleanedOCR,
                                    std::string_view searchQuery) {
    const QColor secondary = Card::secondaryTextColor(look_.isDark);
    const QColor muted = Card::mutedTextColor(look_.isDark, look_.highContrast);
    auto* box = new DetailsBox(look_);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(12, 10, 12, 10);
    stack->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    const auto header = [&](const QString& text) { stack->addWidget(label(text, kSectionFont, muted)); };
    // The highlights are computed on the same string that the view shows, so the marks fall on the
    // right characters. A selection copied in the view goes through the model.
    const auto block = [&](const std::string& text) {
        auto* view = new LoupeTextView;
        view->onCopy = [this](const QString& selected) { model_.copyText(fromQt(selected)); };
        view->setContent(toQt(text), {.font = kBlockFont, .color = secondary, .lineSpacing = kBlockLineSpacing},
                         look_.searchHighlights(text, searchQuery));
        // However short the box, its text shows at least one whole line, which it scrolls.
        view->setMinimumHeight(static_cast<int>(std::ceil(kBlockFont.lineHeight() + kBlockLineSpacing)));
        stack->addWidget(view, 1);
    };
    // Set wherever a block is added, as its stretch already takes the spare height. Otherwise an
    // empty stretch at the end of the method does so and keeps the labels together at the top.
    bool fillsBox = false;

    switch (clip.kind) {
        case ClipKind::text:
        case ClipKind::richText: {
            stack->setSpacing(6);
            header("Details");
            stack->addWidget(label(statisticsLine(clip), kStatisticsFont, secondary));
            // A pinboard id that the model cannot resolve is treated like no id: the row is left
            // out.
            if (const std::optional<Pinboard> pinboard =
                    clip.pinboardID ? model_.pinboardByID(*clip.pinboardID) : std::nullopt) {
                auto* pinned = row(5, {new Dot(viewColor(pinboard->color)),
                                       label("Pinned in " + toQt(pinboard->name), kPinboardFont, secondary)});
                stack->addLayout(pinned);
            }
            break;
        }
        case ClipKind::link:
            stack->setSpacing(5);
            header("URL");
            // A link without a separate URL string shows its plain text instead.
            block(clip.urlString.value_or(clip.plainText));
            fillsBox = true;
            break;
        case ClipKind::image:
            stack->setSpacing(5);
            header(TovrelL10n::loupeVisionOCR());
            if (cleanedOCR) {
                block(*cleanedOCR);
                fillsBox = true;
            } else {
                // A clip whose recognized text exists but is blank gets no reason from
                // whyNoRecognizedText, and so falls back to the general note. A clip without any
                // recognized text gets the specific reason.
                const std::optional<std::string> why = LoupeFacts::whyNoRecognizedText(clip, textRecognitionFailure());
                stack->addWidget(
                    label(why ? toQt(*why) : TovrelL10n::loupeNoOCR(), kNoteFont, muted, LineBreak::wordWrap));
            }
            break;
        case ClipKind::file:
            stack->setSpacing(5);
            // No path or a single one gives "Path"; two give "Files (2)".
            header(clip.filePaths.size() < 2
                       ? QString("Path")
                       : QString("Files (%1)").arg(static_cast<qlonglong>(clip.filePaths.size())));
            block(clip.filePathLines());
            fillsBox = true;
            break;
        case ClipKind::color: {
            stack->setSpacing(6);
            header("Color values");
            const std::string code = LoupeFacts::colorCode(clip);
            auto* hex = label("HEX  " + toQt(code), kColorValueFont, Card::primaryTextColor(look_.isDark));
            hex->makeSelectable();
            stack->addWidget(hex);
            // The RGB and ink lines appear only for a code that can be taken apart: #FF8000 adds
            // rgb(255, 128, 0), while a code that does not parse leaves the HEX line alone.
            if (const std::optional<RGBColor> rgb = ColorCodeClassifier::rgbComponents(code)) {
                auto* values = label(QString::asprintf("RGB  rgb(%d, %d, %d)", rgb->red, rgb->green, rgb->blue),
                                     kColorValueFont, secondary);
                values->makeSelectable();
                stack->addWidget(values);
                stack->addWidget(
                    label(prefersDarkInk(*rgb) ? "INK  Dark text recommended" : "INK  Light text recommended",
                          kNoteFont, muted));
            }
            break;
        }
    }
    if (!fillsBox) stack->addStretch(1);
    // The stretch of 1 hands the column's spare height to the box, ahead of the zero stretch that
    // show adds further down.
    addSpaced(box_, box, 10, 1);
}

// The finished line is kept with the content hash it was made for, and show does not clear it, so
// showing the same content again skips the count. Only the latest content is remembered. Lines are
// breaks plus one: "a", a break and "b" give 2 lines, a text without a break gives "1 line".
QString LoupeDetailsColumn::statisticsLine(const ClipItem& clip) {
    // Counting the characters of a long text is costly; it is done once for each content.
    if (clip.contentHash != countedHash_) {
        const std::size_t lines = LoupeFacts::lineCount(clip.plainText);
        countedLine_ = TovrelL10n::characterCount(static_cast<std::int64_t>(text::characterCount(clip.plainText))) +
                       " · " + QString::number(lines) + (lines == 1 ? " line" : " lines");
        countedHash_ = clip.contentHash;
    }
    return countedLine_;
}

// Adds the paste button first, then one action chosen by the clip's kind, and a rotate button for
// images. It also measures the bar for fitToHeight.
void LoupeDetailsColumn::addActionBar(const ClipItem& clip, const std::optional<std::string>& cleanedOCR) {
    auto* bar = row(7);
    // The closures hold a copy of the id, since the clip is only borrowed for this call and the
    // click comes later. They select that clip first because the paste and open calls act on the
    // selection.
    const Uuid id = clip.id;
    addAction(*bar, TovrelL10n::loupePaste() + " ↩", std::nullopt, true, "Paste selected clip (Return)", [this, id] {
        model_.selectSingle(id);
        model_.pasteSelected(false);
    });

    const std::optional<FilePath> openablePath = clip.openableFilePath();
    // Recognized text wins for an image and rgb for a colour; copyKey_ was emptied by show, so it
    // is still empty for the rest. An image without recognized text and a file without an openable
    // path end up in the last branch, with plain text pasting.
    if (clip.kind == ClipKind::image && cleanedOCR) {
        copyKey_ = "ocr";
        copyTitle_ = TovrelL10n::loupeCopyOCR();
    } else if (clip.kind == ClipKind::color) {
        copyKey_ = "rgb";
        copyTitle_ = TovrelL10n::loupeCopyRGB();
    }
    if (!copyKey_.empty()) {
        // The closure takes its own copy of the key, so it does not depend on what copyKey_ holds
        // at the time of the click.
        const std::string key = copyKey_;
        addAction(*bar, copyTitle_, "doc.on.doc", false,
                  key == "ocr" ? "Copy recognized Vision OCR text" : "Copy CSS rgb() value", [this, key] {
                      if (actions_.copy) actions_.copy(key);
                  });
        // addAction appends, so the copy button is the last item at this point; the lookup has to
        // come before the stretch or a further action is added. The update that follows makes a
        // rebuilt column show the copied state straight away.
        copyButton_ = static_cast<LoupeActionButton*>(bar->itemAt(bar->count() - 1)->widget());
        updateCopyButton();
    } else if (clip.kind == ClipKind::file && openablePath) {
        const std::string path = openablePath->bytes();
        addAction(*bar, TovrelL10n::loupeReveal(), std::nullopt, false, "Reveal file in Finder", [this, path] {
            workspace::revealFile(path);
            callIfSet(model_.onStavelShouldHide, false);
        });
    } else if (clip.kind == ClipKind::link) {
        addAction(*bar, TovrelL10n::loupeOpenURL(), std::nullopt, false, "Open URL in default browser (⌘O)",
                  [this, id] {
                      model_.selectSingle(id);
                      model_.openSelectedExternal();
                  });
    } else {
        addAction(*bar, TovrelL10n::loupePlainText(), std::nullopt, false, "Paste as plain text (⇧↩)", [this, id] {
            model_.selectSingle(id);
            model_.pasteSelected(true);
        });
    }
    if (clip.kind == ClipKind::image) {
        addAction(*bar, TovrelL10n::loupeRotateShort(), "rotate.right", false, TovrelL10n::loupeRotate90(),
                  [this, id] { model_.rotateImageItem(id); });
        // The visible title is the short form, and the button took it as its accessible name too;
        // here the full wording replaces it for assistive technology.
        bar->itemAt(bar->count() - 1)->widget()->setAccessibleName(TovrelL10n::loupeRotate90());
    }
    bar->addStretch(1);
    barHeight_ = 0;
    for (int index = 0; index < bar->count(); ++index) {
        // Spacers and stretches have no widget and are passed over.
        if (const QWidget* button = bar->itemAt(index)->widget()) {
            barHeight_ = std::max(barHeight_, button->sizeHint().height());
        }
    }
    static_cast<QVBoxLayout*>(content_->layout())->addLayout(bar);
}

// The button takes its theme and contrast from look_ as it stands now, so a new look reaches the
// bar only when show rebuilds it.
void LoupeDetailsColumn::addAction(QLayout& bar, const QString& title, std::optional<std::string> symbol,
                                   bool isPrimary, const QString& help, std::function<void()> action) {
    auto* button = new LoupeActionButton(
        title, std::move(symbol), {.isPrimary = isPrimary, .isDark = look_.isDark, .highContrast = look_.highContrast});
    button->setToolTip(plainToolTip(toQt(platformText(fromQt(help)))));
    button->onClick = std::move(action);
    bar.addWidget(button);
}

void LoupeDetailsColumn::refreshCopiedState() {
    updateCopyButton();
}

// Does nothing for clips without a copy action. Both states pass a symbol, so the icon lives on
// and can morph between the two. The button keeps its fixed height whatever its title, so
// barHeight_ remains right without a new measurement.
void LoupeDetailsColumn::updateCopyButton() {
    if (!copyButton_) return;
    // Without a copiedKey callback, the button stays in its ordinary state.
    const bool isCopied = actions_.copiedKey && actions_.copiedKey() == copyKey_;
    copyButton_->setContent(isCopied ? TovrelL10n::cardActionCopied() : copyTitle_,
                            isCopied ? "checkmark" : "doc.on.doc");
}

QStringList LoupeDetailsColumn::texts() const {
    QStringList texts;
    if (!content_) return texts;
    for (const QWidget* widget : content_->findChildren<QWidget*>()) {
        // Asks about visibility relative to content_, so rows dropped by the fit are skipped while
        // the answer does not depend on the window being on screen.
        if (!widget->isVisibleTo(content_)) continue;  // left out for want of room
        if (const auto* shown = qobject_cast<const QLabel*>(widget)) texts << shown->text();
        // MarkedText declares no meta-object of its own, so qobject_cast cannot identify it and
        // dynamic_cast is used.
        if (const auto* marked = dynamic_cast<const MarkedText*>(widget)) texts << marked->text();
        if (const auto* block = dynamic_cast<const LoupeTextView*>(widget)) texts << block->text();
    }
    return texts;
}

QStringList LoupeDetailsColumn::actionTitles() const {
    QStringList titles;
    if (!content_) return titles;
    for (const LoupeActionButton* button : actionButtons()) titles << button->title();
    return titles;
}

// Callers must have checked that content_ is not null.
std::vector<LoupeActionButton*> LoupeDetailsColumn::actionButtons() const {
    // Without a meta-object of its own, `findChildren` would take any button for one.
    std::vector<LoupeActionButton*> buttons;
    for (QWidget* widget : content_->findChildren<QWidget*>()) {
        if (auto* button = dynamic_cast<LoupeActionButton*>(widget)) buttons.push_back(button);
    }
    return buttons;
}

// Presses the first button whose title matches exactly, including any key sign such as the one on
// the paste button; without a match nothing happens.
void LoupeDetailsColumn::pressAction(const QString& title) {
    if (!content_) return;
    for (LoupeActionButton* button : actionButtons()) {
        // Returns right after the click, because an action that leads to show deletes these
        // buttons and the list would then hold dead pointers.
        if (button->title() == title) return button->click();
    }
}

}  // namespace quellio
