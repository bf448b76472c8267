#include "TovrelPlatform/Recognition/TextRecognizer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

#include <QImage>
#include <QLocale>
#include <QPainter>

#include "TovrelCore/Base/Text.h"
#include "TovrelPlatform/Memory/ProcessMemory.h"
#include "TovrelPlatform/Recognition/TesseractLibrary.h"

namespace quellio {
namespace {

using Observations = std::vector<OCRObservation>;

/// Tesseract is trained on scans, and misreads the small type of an ordinary screen unless it is enlarged. Large type
/// it then misreads instead ("4711" in 64 px type becomes "4/711"), so a page is enlarged only when a good part of its
/// lines are short: a screenshot's body text decides, and a headline alone does not.
constexpr std::int64_t kMaxPixelsToEnlarge = 1920 * 1200;
constexpr int kEnlargement = 2;
/// From the top of the tallest letter to the foot of the lowest, in pixels: the lines of 16 px type.
constexpr int kShortestLineReadAsItIs = 20;
constexpr std::size_t kShortLinesThatCountOneIn = 4;
/// Below this, in percent, a line is more likely an icon or the grain of a photograph.
constexpr float kLeastConfidence = 45;
/// A word scores as low as its least certain letter, so an address or an identifier this long is believed anyway.
constexpr std::size_t kLongWordBytes = 12;
constexpr auto kLine = tesseract::RIL_TEXTLINE;

template <typename Object, typename Deleter>
std::unique_ptr<Object, Deleter> owned(Object* object, Deleter deleter) {
    return {object, deleter};
}

/// English, and the user's own language; Tesseract passes over one whose data is not installed.
std::string languages() {
    const std::string own = QLocale::languageToCode(QLocale::system().language(), QLocale::ISO639Part2T).toStdString();
    return own.empty() || own == "C" || own == "eng" ? "eng" : own + "+eng";
}

QImage pageToRead(const QImage& image, int scale) {
    QImage page(image.size() * scale, QImage::Format_Grayscale8);
    if (page.isNull()) return page;
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(page.rect(), image);
    painter.end();
    return page;
}

NormalizedBox boxOfLine(const TesseractLibrary& api, TessResultIterator* line, QSizeF pageSize) {
    int left = 0, top = 0, right = 0, bottom = 0;
    api.PageIteratorBoundingBox(api.ResultIteratorGetPageIterator(line), kLine, &left, &top, &right, &bottom);
    return {.minX = left / pageSize.width(),
            .minY = 1 - bottom / pageSize.height(),
            .maxX = right / pageSize.width(),
            .maxY = 1 - top / pageSize.height()};
}

/// Finds the lines without reading them, which takes a small part of the time that reading does.
bool hasShortLines(const TesseractLibrary& api, TessBaseAPI* engine) {
    const auto line = owned(api.BaseAPIAnalyseLayout(engine), api.PageIteratorDelete);
    std::vector<int> heights;
    for (bool hasLine = line != nullptr; hasLine; hasLine = api.PageIteratorNext(line.get(), kLine)) {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (api.PageIteratorBoundingBox(line.get(), kLine, &left, &top, &right, &bottom)) {
            heights.push_back(bottom - top);
        }
    }
    // Type too small to be found as lines is the likeliest reason for finding none.
    if (heights.empty()) return true;
    const auto shortest = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / kShortLinesThatCountOneIn);
    std::ranges::nth_element(heights, shortest);
    return *shortest < kShortestLineReadAsItIs;
}

bool isBelievable(std::string_view line, float confidence) {
    const auto isLong = [](std::string_view word) { return word.size() >= kLongWordBytes; };
    return confidence >= kLeastConfidence || std::ranges::any_of(text::split(line, ' '), isLong);
}

Observations recognizedLines(const TesseractLibrary& api, TessBaseAPI* engine, QSizeF pageSize) {
    const auto line = owned(api.BaseAPIGetIterator(engine), api.ResultIteratorDelete);
    Observations observations;
    for (bool hasLine = line != nullptr; hasLine; hasLine = api.ResultIteratorNext(line.get(), kLine)) {
        const auto words = owned(api.ResultIteratorGetUTF8Text(line.get(), kLine), api.DeleteText);
        if (!words || !isBelievable(words.get(), api.ResultIteratorConfidence(line.get(), kLine))) continue;
        observations.push_back({text::repairedUtf8(words.get()), boxOfLine(api, line.get(), pageSize)});
    }
    return observations;
}

void setPage(const TesseractLibrary& api, TessBaseAPI* engine, const QImage& page) {
    api.BaseAPISetImage(engine, page.constBits(), page.width(), page.height(), 1,
                        static_cast<int>(page.bytesPerLine()));
}

/// 0 for none, else a `TextRecognitionFailure` and 1.
std::atomic<int> latestFailure{0};

void noteFailure(std::optional<TextRecognitionFailure> failure) {
    latestFailure = failure ? static_cast<int>(*failure) + 1 : 0;
}

std::optional<Observations> runEngine(const TesseractLibrary& api, const QImage& image,
                                      std::function<bool()> isCancelled) {
    const auto engine = owned(api.BaseAPICreate(), api.BaseAPIDelete);
    QImage page = pageToRead(image, 1);
    if (page.isNull()) return std::nullopt;
    if (api.BaseAPIInit3(engine.get(), nullptr, languages().c_str()) != 0) {
        noteFailure(TextRecognitionFailure::languageDataMissing);
        return std::nullopt;
    }
    noteFailure(std::nullopt);
    api.BaseAPISetPageSegMode(engine.get(), tesseract::PSM_AUTO);
    setPage(api, engine.get(), page);
    if (std::int64_t{page.width()} * page.height() <= kMaxPixelsToEnlarge && hasShortLines(api, engine.get())) {
        page = pageToRead(image, kEnlargement);
        if (page.isNull()) return std::nullopt;
        setPage(api, engine.get(), page);
    }

    const auto progress = owned(api.MonitorCreate(), api.MonitorDelete);
    if (isCancelled) {
        api.MonitorSetCancelThis(progress.get(), &isCancelled);
        api.MonitorSetCancelFunc(progress.get(),
                                 [](void* ask, int) { return (*static_cast<std::function<bool()>*>(ask))(); });
    }
    if (api.BaseAPIRecognize(engine.get(), progress.get()) != 0) return std::nullopt;
    return recognizedLines(api, engine.get(), page.size());
}

}  // namespace

std::optional<Observations> recognizeTextLines(const QImage& image, std::function<bool()> isCancelled) {
    const TesseractLibrary* api = TesseractLibrary::load();
    if (!api) {
        noteFailure(TextRecognitionFailure::libraryMissing);
        return std::nullopt;
    }
    api->keepWorkOnThisThread();
    auto observations = runEngine(*api, image, std::move(isCancelled));
    // Tesseract keeps every dictionary it has loaded, some megabytes, for engines yet to come. Those that no engine on
    // another thread still reads go now, under the library's own lock; the cache is the library's, not an engine's,
    // and the call reads no engine from its argument.
    api->BaseAPIClearPersistentCache(nullptr);
    // The allocator would keep the engine's tens of megabytes for the rest of the day.
    processMemory::returnFreedMemory();
    return observations;
}

std::optional<TextRecognitionFailure> textRecognitionFailure() {
    const int failure = latestFailure;
    if (failure == 0) return std::nullopt;
    return static_cast<TextRecognitionFailure>(failure - 1);
}

}  // namespace quellio
