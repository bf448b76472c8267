/*
 * Shows a clip at reading size: a header with title, origin and action buttons over a body that
 * depends on the clip's kind. `rebuild` makes both from the model's present version of the clip
 * and replaces the old content as a whole, so no widget is updated in place. The observer calls it
 * only when that version differs from the one shown. Actions go to the model, and closing works by
 * clearing the model's previewing item.
 */
#include "TovrelUI/Sheets/PreviewItemSheet.h"

#include <QPainter>
#include <QVBoxLayout>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Clips/ClipKind.h"
#include "TovrelCore/Presentation/ColorCodeClassifier.h"
#include "TovrelPlatform/Qt/Strings.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Cards/ClipThumbnailView.h"
#include "TovrelUI/Kit/Colors.h"
#include "TovrelUI/Kit/Controls/Label.h"
#include "TovrelUI/Kit/Controls/PlainText.h"
#include "TovrelUI/Kit/Controls/PushButton.h"
#include "TovrelUI/Kit/Controls/Stacks.h"
#include "TovrelUI/Kit/Controls/Surface.h"
#include "TovrelUI/Kit/Controls/SymbolView.h"
#include "TovrelUI/Kit/PressButton.h"
#include "TovrelUI/Kit/Shapes.h"
#include "TovrelUI/Kit/Symbol.h"
#include "TovrelUI/Kit/SystemColors.h"
#include "TovrelUI/Kit/TovrelTokens.h"
#include "TovrelUI/Loupe/LoupePreviewColumn.h"
#include "TovrelUI/Loupe/LoupeTextView.h"

namespace quellio {
namespace {

constexpr int kPadding = 18;
constexpr qreal kMediaRadius = 10;
constexpr int kMediaHeight = 280;
constexpr int kLargestImagePixel = 1200;
constexpr int kLargestFilePixel = 900;
// The size at which the placeholder asks the cache for the card's picture; the view's own source
// is set with one of the larger limits above.
constexpr int kCardThumbnailPixel = 640;
constexpr int kFileIconSide = 128;

/// The round close button, whose symbol darkens under the pointer.
class CloseButton final : public PressButton {
public:
    CloseButton() {
        setToolTip("Close preview");
        setAccessibleName("Close preview");
    }
    QSize sizeHint() const override { return {22, 22}; }

private:
    void paintLabel(QPainter& painter) override {
        // The symbol is drawn anew at each paint, so the hover state is read here and not stored.
        Symbol{"xmark.circle.fill", 16}.paint(painter, rect(),
                                              isHovered() ? SystemColors::label() : SystemColors::secondaryLabel());
    }
};

/// A scrolling, read-only text in a monospaced face; it holds texts of any length.
LoupeTextView* textBlock(AppModel& model, const std::string& text, qreal size, int padding) {
    auto* view = new LoupeTextView;
    // The model is held by reference and must outlive the view. Copying goes through the model and
    // not straight to the clipboard.
    view->onCopy = [&model](const QString& selected) { model.copyText(fromQt(selected)); };
    view->setPadding(padding);
    view->setContent(toQt(text), {.font = Font::monospaced(size), .color = SystemColors::label()});
    return view;
}

/// A picture that fits its box, clipped and framed, with the card's picture or a grey box until it arrives.
ClipThumbnailView* mediaView(const ThumbnailSource& source, TovrelStore& store, int maxPixel, bool isFile) {
    auto* view = new ClipThumbnailView;
    view->setFixedHeight(kMediaHeight);
    // Shared by the picture and its placeholder, so both have the same shape when one replaces the
    // other. The path is copied, since `source` is a reference that may end before the first
    // paint.
    const auto draw = [isFile, path = source.location](QPainter& painter, const QRectF& bounds, const QImage& image) {
        if (isFile) return paintFileThumbnail(painter, bounds, image, path, kFileIconSide, 0);
        // Corners and frame follow the fitted picture and not the box: a square picture in a box
        // 280 high is framed at most 280 wide.
        const QRectF fitted = aspectFitRect(image.deviceIndependentSize(), bounds);
        drawRoundedImage(painter, fitted, kMediaRadius, image);
        strokeRounded(painter, fitted, kMediaRadius, faded(SystemColors::secondaryLabel(), 0.22), 1);
    };
    view->content = draw;
    // Source and `draw` are copied, but the store is held by reference and must outlive the view.
    // A file shows its type's icon; an image shows the card's picture if the cache has it, and the
    // grey box otherwise.
    view->placeholder = [=, &store](QPainter& painter, const QRectF& bounds) {
        if (isFile) return draw(painter, bounds, ClipThumbnails::fileTypeIcon(source.location));
        const QImage card = ClipThumbnails::cached(source, store, kCardThumbnailPixel);
        if (!card.isNull()) return draw(painter, bounds, card);
        fillRounded(painter, bounds, kMediaRadius, faded(SystemColors::secondaryLabel(), 0.1));
    };
    // Set last, when both painters are in place.
    view->setSource(source, store, maxPixel);
    return view;
}

/// The colour itself, filling the body, with its code and its components.
class Swatch final : public QWidget {
public:
    explicit Swatch(QString code) : code_(std::move(code)) {}

    const QString& code() const { return code_; }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const ColorSwatch swatch{.codeFont = Font::monospaced(42, FontWeight::bold),
                                 .componentsFont = Font::monospaced(16, FontWeight::medium),
                                 .lineGap = 10,
                                 .darkInk = black(),
                                 .componentsOpacity = 0.84};
        swatch.paint(painter, rect(), 0, code_);
    }

    QString code_;
};

}  // namespace

PreviewItemSheet::PreviewItemSheet(AppModel& model, QWidget& panel, ClipRef item)
    : ItemSheet(model, panel), item_(std::move(item)) {
    setLargestSize(kSize);
    // The layout must exist before `rebuild`, which adds the content to it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    rebuild();
    // An edit, a recognition or a rotation that reloads the clip shows at once.
    observation_ = model_.observe([this] {
        // Other changes in the model leave the content alone, and with it the scroll position and
        // selection of its text. When the model no longer has the clip, `liveItem` falls back to
        // the one presented, so the sheet stays filled.
        if (liveItem() != shown_) rebuild();
    });
}

ClipRef PreviewItemSheet::liveItem() const {
    const ClipRef live = model_.itemByID(item_->id);
    return live ? live : item_;
}

void PreviewItemSheet::rebuild() {
    // Taken first, because header, body and title below all read from it, and held so that the
    // next notice has something to compare with.
    shown_ = liveItem();
    // Deleting the widget deletes its children and also takes it out of the sheet's layout, so the
    // new content does not end up below the old.
    delete content_;
    content_ = grouped(column(0, {header(*shown_), Surface::divider(), stretched(body(*shown_))}));
    layout()->addWidget(content_);
    setWindowTitle(toQt(shown_->displayTitle()));
}

QWidget* PreviewItemSheet::header(const ClipItem& clip) {
    auto* icon = new SymbolView({std::string(systemImage(clip.kind)), 15, FontWeight::semibold},
                                fixedColor(headerTint(clip.kind)));
    const QString title = toQt(clip.displayTitle());
    auto* titleLabel = new Label(title, {.font = TextStyle::kHeadline});
    setPlainToolTip(*titleLabel, title);

    // Trimmed, so a name made only of spaces counts as none and leaves no lone dot before the
    // summary.
    const std::string source(text::trimmed(clip.sourceAppName));
    const std::string summary = clip.metadataSummary();
    // A copy for display: "800 × 600" gets non-breaking spaces here, while `summary` keeps its
    // plain ones for the tooltip.
    QString shownSummary = toQt(summary);
    // An image's size never breaks apart.
    shownSummary.replace(QString::fromUtf8(" × "), QString::fromUtf8("\u00A0×\u00A0"));
    auto* subtitle = row(4);
    const LabelStyle caption{.font = TextStyle::kCaption, .color = SystemColors::secondaryLabel};
    if (!source.empty()) {
        subtitle->addWidget(new Label(toQt(source), caption), 0);
        subtitle->addWidget(new Label("·", caption), 0);
    }
    auto* summaryLabel = new Label(shownSummary, caption);
    // Preferred lets the label become narrower than its text asks, and the stretch of 1 gives it
    // the width that the source name leaves over.
    summaryLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    subtitle->addWidget(summaryLabel, 1);
    // The visible line as one text: source "Editor" and summary "800 × 600" give "Editor · 800 ×
    // 600", and without a source it is the summary alone.
    subtitle_ = source.empty() ? shownSummary : toQt(source) + " · " + shownSummary;
    auto* subtitleGroup = grouped(subtitle);
    setPlainToolTip(*subtitleGroup, source.empty() ? toQt(summary) : toQt(source + " · " + summary));

    auto* bar = row(10, {icon, stretched(grouped(column(2, {titleLabel, subtitleGroup})))});
    bar->addSpacing(8);
    // Actions capture the id by value, because `clip` is a reference to the shown version, which a
    // rebuild replaces.
    const Uuid id = clip.id;
    // Appends to the bar at once, so the order of the calls below is the order on screen.
    const auto button = [&](const QString& text, ButtonLook look, std::string symbol, std::function<void()> action) {
        bar->addWidget(new PushButton(text, {.look = look, .size = ControlSize::small, .symbol = std::move(symbol)},
                                      std::move(action)));
    };
    if (clip.kind == ClipKind::image) {
        button("Rotate 90°", ButtonLook::bordered, "rotate.right", [this, id] { model_.rotateImageItem(id); });
        // Checked at each rebuild, so a recognition that finishes later adds the button when the
        // clip is reloaded.
        if (clip.ocrText && !clip.ocrText->empty()) {
            button("Copy OCR Text", ButtonLook::bordered, "text.viewfinder",
                   [this] { model_.copyOCRText(liveItem()); });
        }
    }
    if (clip.kind == ClipKind::link || clip.openableFilePath()) {
        button("Open", ButtonLook::bordered, {}, [this, id] {
            // Opening acts on the model's selection, so this clip has to be selected first.
            model_.selectSingle(id);
            model_.openSelectedExternal();
            dismiss();
        });
    }
    button("Paste", ButtonLook::prominent, {}, [this, id] {
        model_.selectSingle(id);
        dismiss();
        model_.pasteSelected(false);
    });
    auto* close = new CloseButton;
    close->onClick = [this] { dismiss(); };
    bar->addWidget(close);
    return grouped(padded(16, bar));
}

QWidget* PreviewItemSheet::body(const ClipItem& clip) {
    // Only a colour fills these, so a clip of another kind must not keep the lines of an earlier
    // build.
    colorLines_.clear();
    TovrelStore& store = model_.store();
    switch (clip.kind) {
        case ClipKind::text:
        case ClipKind::richText:
        case ClipKind::link: return textBlock(model_, clip.plainText, 13.5, kPadding);
        case ClipKind::image: {
            auto* stack = column(12);
            // An image without a stored file gets no picture, but its recognized text still shows.
            if (clip.imageFilename) {
                stack->addWidget(
                    mediaView(ThumbnailSource::stored(*clip.imageFilename, clip.id), store, kLargestImagePixel, false));
            }
            if (clip.ocrText && !clip.ocrText->empty()) {
                auto* heading = row(4, {new SymbolView({"text.viewfinder", 10.5}, SystemColors::secondaryLabel),
                                        new Label("Recognized Text (On-Device Vision OCR)",
                                                  {.font = TextStyle::kCaption.withWeight(FontWeight::semibold),
                                                   .color = SystemColors::secondaryLabel}),
                                        Spacer()});
                auto* text = textBlock(model_, *clip.ocrText, 12.5, 10);
                // A long recognition scrolls within this height and takes no more room from the
                // picture above.
                text->setMaximumHeight(74);
                auto* well = new Surface({.fill = washOf(SystemColors::secondaryLabel, 0.08, 0.08), .cornerRadius = 8},
                                         padded(0, column(0, {text})));
                stack->addLayout(column(6, {heading, well}));
            }
            // Takes the spare height, so the picture and text stay at the top.
            stack->addStretch(1);
            return grouped(padded(kPadding, stack));
        }
        case ClipKind::file: {
            auto* stack = column(12);
            // Only the first file is pictured, so a clip of three files still has one picture;
            // without paths there is none.
            if (!clip.filePaths.empty()) {
                stack->addWidget(
                    mediaView(ThumbnailSource::file(clip.filePaths.front().bytes()), store, kLargestFilePixel, true));
            }
            auto* paths = textBlock(model_, clip.filePathLines(), 12.5, 0);
            paths->setMaximumHeight(90);
            stack->addWidget(paths);
            stack->addStretch(1);
            return grouped(padded(kPadding, stack));
        }
        case ClipKind::color: {
            // A clip without a hex code shows its plain text as the code instead.
            auto* swatch = new Swatch(toQt(clip.hexColor.value_or(clip.plainText)));
            // Taken from the same code that the swatch paints, so that `colorLines` can report
            // them without a paint.
            colorLines_ = ColorSwatch::lines(swatch->code());
            return swatch;
        }
    }
    // The caller puts the result into a layout, so a kind without a case above gets an empty
    // widget and not null.
    return new QWidget;
}

QStringList PreviewItemSheet::actionTitles() const {
    QStringList titles;
    // The search goes through all levels, since the buttons sit in nested groups. Each rebuild
    // makes them anew, so the titles are read from the widgets and not kept.
    for (const QWidget* widget : content_->findChildren<QWidget*>()) {
        if (const auto* button = dynamic_cast<const PushButton*>(widget)) titles << button->title();
    }
    return titles;
}

void PreviewItemSheet::pressAction(const QString& title) {
    for (QWidget* widget : content_->findChildren<QWidget*>()) {
        auto* button = dynamic_cast<PushButton*>(widget);
        // Returns straight after the click: the action can rebuild the content or close the sheet,
        // and the remaining pointers in the list would then be dangling. The first match wins, and
        // an unknown title does nothing.
        if (button && button->title() == title) return button->click();
    }
}

QString PreviewItemSheet::subtitle() const {
    return subtitle_;
}

QStringList PreviewItemSheet::colorLines() const {
    return colorLines_;
}

void PreviewItemSheet::dismiss() {
    // The presenter sees the empty member at its next update and destroys the sheet.
    model_.setPreviewingItem(nullptr);
}

}  // namespace quellio
