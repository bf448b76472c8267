/*
 * Reads the process's memory footprint at fixed points while the overlay window is used over a
 * synthetic history. `Run` drives one window through building, showing, searching, previewing,
 * hiding and idling, and takes a labelled reading after each stage. The optional last stage draws
 * text images from `OCRCorpus`, recognizes them on workers and checks the result against the same
 * word list. The order of stages matters, since each reading includes what the earlier ones left
 * in memory.
 */
#include "StavelMemoryBenchDriver.h"

#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "StavelBenchSupport.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelServices/Capture/ImageTextRecognition.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Thumbnails/ClipThumbnailService.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio {

namespace OCRCorpus {
namespace {

constexpr int kWidth = 2560;
constexpr int kHeight = 1440;
// With the title this makes 34 lines: 30 + 34 × 41 = 1424, which just fits the height of 1440.
constexpr int kWordLines = 33;
constexpr int kWordsPerLine = 6;
constexpr int kRecognizedWords = 12;
constexpr qreal kLeft = 60;
constexpr qreal kTop = 30;
constexpr qreal kLineHeight = 41;
constexpr int kFontPixels = 30;

}  // namespace

// The order counts as well as the content: `lines` picks words by their position, so a change here
// changes the generated images.
const std::vector<std::string> words{"meeting", "schedule", "invoice", "contract", "venue",   "catering", "lighting",
                                     "seating", "banquet",  "deposit", "agenda",   "speaker", "ticket",   "budget",
                                     "summary", "report",   "review",  "update",   "project", "client"};

std::vector<std::string> lines(std::size_t index) {
    std::vector<std::string> result{"Report number " + std::to_string(index + 1)};
    // The seed depends on the index, so an image has the same words in every run and different
    // images have different sequences. The 1 added keeps image 0 from starting at state 0.
    std::uint64_t state = 0x9e3779b97f4a7c15ULL * (index + 1);
    for (int line = 0; line < kWordLines; ++line) {
        std::vector<std::string> lineWords;
        for (int word = 0; word < kWordsPerLine; ++word) {
            state = state * 0x5851f42d4c957f2dULL + 0x14057b7ef767814fULL;
            lineWords.push_back(words[(state >> 33) % words.size()]);
        }
        result.push_back(text::joined(lineWords, " "));
    }
    return result;
}

std::optional<Bytes> pngData(std::size_t index) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::white);
    {
        // The painter has to be gone before the image is encoded, hence the block around it.
        QPainter painter(&image);
        QFont font;
        font.setPixelSize(kFontPixels);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // `drawText` places the baseline at the point it is given; adding the ascent turns the top
        // of a line into its baseline.
        const qreal ascent = QFontMetricsF(font).ascent();
        const std::vector<std::string> text = lines(index);
        for (std::size_t line = 0; line < text.size(); ++line) {
            painter.drawText(QPointF(kLeft, kTop + kLineHeight * static_cast<qreal>(line) + ascent),
                             QString::fromStdString(text[line]));
        }
    }
    try {
        return StavelBenchSupport::encodePNG(image);
    } catch (const BenchError&) {
        // A failed encoding becomes an empty result, which `recognize` skips without ending the
        // run.
        return std::nullopt;
    }
}

bool isRecognized(const std::string& recognized) {
    const std::string lowered = text::lowercased(recognized);
    int found = 0;
    // Counts different words, not occurrences: "invoice" read five times adds 1. A word inside a
    // longer one counts too, and the title's "Report" counts as "report".
    for (const std::string& word : words) found += lowered.find(word) != std::string::npos ? 1 : 0;
    return found >= kRecognizedWords;
}

}  // namespace OCRCorpus

namespace StavelMemoryBenchDriver {
namespace {

using namespace StavelBenchSupport;

constexpr int kPreviewMaxPixel = 2880;
constexpr int kRecognitionBatch = 2;

/// Runs the event loop until `isDone`.
void runEventLoopUntil(const std::function<bool()>& isDone) {
    while (!isDone()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

void closeWindow(QWidget& window) {
    window.hide();
    window.close();
}

// Good for one `measure`: the readings and counts add up in `report_`. The model and the store are
// held by reference and must outlive it.
class Run {
public:
    Run(AppModel& model, TovrelStore& store, std::function<void(const Reading&)> afterReading)
        : model_(model), store_(store), afterReading_(std::move(afterReading)) {}

    Report measure(const std::string& typed, int previews, int ocrImages, int idleSeconds) {
        const std::unique_ptr<QWidget> window = makeOffscreenStavelWindow(model_);
        StavelCardStripNSView* strip = findCardStrip(*window);
        // A strip that is not there yet gets a second chance once the window has settled; after
        // that the run cannot go on.
        if (!strip) strip = settleAndFindStrip(*window);
        if (!strip) {
            closeWindow(*window);
            throw BenchError("StavelMemoryBenchDriver", 1, "no card strip");
        }
        // Delivers the layout requests still queued, so that the first reading includes the layout
        // although the window is hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        read("idle (Stavel built, hidden)");

        window->show();
        window->lower();
        waitForStrip(*window, *strip, "");
        read("Stavel open");

        model_.setSearchFocused(true);
        std::string prefix;
        for (const std::string_view character : text::characters(typed)) {
            // The query grows as in typing: "abc" is searched as "a", "ab" and "abc". The strip is
            // waited for after every character, so no step is skipped.
            model_.setSearchText(prefix += character);
            model_.ensureValidSelection();
            waitForStrip(*window, *strip, model_.searchQuery().text);
        }
        read("after one search");

        // The label names the images that really loaded, which may be fewer than asked for.
        report_.imagesPreviewed = preview(previews);
        read("after previewing " + std::to_string(report_.imagesPreviewed) + " images");

        model_.setSearchQuery({});
        model_.ensureValidSelection();
        // The strip takes the whole history back while the window is still shown; hiding comes
        // after, so the reading covers both.
        waitForStrip(*window, *strip, "");
        window->hide();
        read("search cleared, Stavel hidden");

        runEventLoopFor(idleSeconds);
        read(std::to_string(idleSeconds) + " s later");

        if (ocrImages > 0) {
            recognize(ocrImages);
            read("after reading text out of " + std::to_string(report_.ocrImagesRead) + " images");
            runEventLoopFor(idleSeconds);
            read(std::to_string(idleSeconds) + " s later (after OCR)");
        }

        report_.itemCount = static_cast<int>(model_.items()->size());
        closeWindow(*window);
        return report_;
    }

private:
    void read(std::string label) {
        report_.readings.push_back({.label = std::move(label), .physFootprintBytes = footprintBytes()});
        // The callback gets a reference into the vector, which the next reading may move; a
        // callback that keeps it must copy.
        if (afterReading_) afterReading_(report_.readings.back());
    }

    int preview(int previews) {
        // The file names are copied out first, because the event loop turns during the loads and
        // the model's list may change meanwhile.
        std::vector<std::string> filenames;
        for (const ClipRef& clip : *model_.items()) {
            if (static_cast<int>(filenames.size()) >= previews) break;
            if (clip->kind == ClipKind::image && clip->imageFilename) filenames.push_back(*clip->imageFilename);
        }
        int loaded = 0;
        for (const std::string& filename : filenames) {
            const TaskScope scope;
            bool isDone = false;
            ClipThumbnailService::shared().loadStoredImage(filename, store_, kPreviewMaxPixel, scope,
                                                           [&](const QImage& image) {
                                                               loaded += image.isNull() ? 0 : 1;
                                                               isDone = true;
                                                           });
            // The callback writes to this round's locals, so the round may not end before it has
            // run. Waiting here also keeps the loads one after another.
            runEventLoopUntil([&] { return isDone; });
        }
        return loaded;
    }

    void recognize(int ocrImages) {
        // Five images go as 0 and 1, then 2 and 3, then 4, so at most two encoded images are under
        // recognition at a time.
        for (int first = 0; first < ocrImages; first += kRecognitionBatch) {
            const TaskScope scope;
            int started = 0;
            int finished = 0;
            for (int index = first; index < std::min(ocrImages, first + kRecognitionBatch); ++index) {
                std::optional<Bytes> image = OCRCorpus::pngData(static_cast<std::size_t>(index));
                if (!image) continue;
                ++started;
                // The worker's closure owns the PNG bytes, since `image` ends with this iteration.
                // The second function changes plain counters that the wait below reads, so it must
                // run on this thread, out of the event loop.
                runInBackground(
                    scope, [image = std::move(*image)] { return recognizeTextNow(image); },
                    [&](const std::optional<std::string>& text) {
                        ++finished;
                        if (text && OCRCorpus::isRecognized(*text)) ++report_.ocrImagesRecognized;
                    });
            }
            // Compares with the number started, not the batch size: an image that could not be
            // drawn has no callback, and two such leave 0 == 0.
            runEventLoopUntil([&] { return finished == started; });
            // Counts finished recognitions, including those that found no text;
            // `ocrImagesRecognized` counts those with enough of the words.
            report_.ocrImagesRead += finished;
        }
    }

    AppModel& model_;
    TovrelStore& store_;
    std::function<void(const Reading&)> afterReading_;
    Report report_;
};

}  // namespace

Report runAfterUse(std::size_t itemCount, const std::string& typed, int previews, int ocrImages, int idleSeconds,
                   const std::function<void(const Reading&)>& afterReading) {
    Report report;
    withModel(itemCount, [&](AppModel& model, TovrelStore& store) {
        report = Run(model, store, afterReading).measure(typed, previews, ocrImages, idleSeconds);
    });
    return report;
}

}  // namespace StavelMemoryBenchDriver
}  // namespace quellio
