/*
 * Builds an `AppModel` over the fixture's own store, defaults and fake desktop, and feeds it clips
 * as if they had been copied. Captures go through the model, while pinboards are written to the
 * store directly and then reloaded.
 */
#include "Support/ModelFixture.h"

#include <algorithm>

#include <QImage>

#include "Support/EventLoop.h"
#include "TovrelPlatform/Async/Background.h"
#include "TovrelPlatform/Images/ImageCoding.h"

namespace quellio {

// The lambdas hold `this` and read the fields at each call, so a test can change them at any time,
// but the struct must stay where it is.
DirectPastePlatform FakeDesktop::platform() {
    const auto pressKeys = [this](std::uint32_t, const std::vector<ModifierKeyChoice>&) {
        if (!keyStrokesFail) ++keyStrokeCount;
        return !keyStrokesFail;
    };
    return {.accessibilityChecker = [this] { return isTrusted; },
            .keyStrokePoster = pressKeys,
            .frontmostAppProvider = [this] { return front; },
            .announcedFrontmostAppProvider = [this] { return front; },
            .targetActivator = [](const RunningApplication&) { return true; }};
}

ModelFixture::ModelFixture() {
    relaunch();
}

void ModelFixture::relaunch() {
    // The old model goes first. Assigning alone would build the new one while the old one still
    // used the same store.
    model_.reset();
    model_ = std::make_unique<AppModel>(dependencies);
    model_->setUsageStatistics(&usage);
}

ClipRef ModelFixture::capture(std::string text) {
    return capture(ClipItem{.plainText = std::move(text)});
}

ClipRef ModelFixture::capture(ClipItem clip) {
    constexpr double kLeastGapSeconds = 1e-5;
    // Keeps dates rising when captures come faster than the clock ticks or the clock steps back:
    // after 100.0, a reading of 99.5 gives 100.00001.
    lastCaptureAt_ = std::max(Date::now(), lastCaptureAt_ + kLeastGapSeconds);
    if (clip.id == Uuid{}) clip.id = Uuid::random();
    if (clip.createdAt == Date{}) clip.createdAt = lastCaptureAt_;
    if (clip.sourceAppName.empty()) clip.sourceAppName = "Editor";
    if (clip.contentHash.empty()) clip.contentHash = clip.computeHash();
    return model().handleCapturedItem(clip);
}

ClipRef ModelFixture::captureImage(const QImage& image, std::optional<std::string> ocrText) {
    const Bytes png = encodePNG(image).value();
    // One hash serves as the file's name and as the clip's content hash, so equal PNG bytes lead
    // to the same file.
    const std::string hash = ClipItem::computeHash(ClipKind::image, png);
    return capture(ClipItem{.kind = ClipKind::image,
                            .imageFilename = store.saveImageDataIfAbsent(png, imageFilenameForContentHash(hash)),
                            .imageSize = PixelSize{image.width(), image.height()},
                            .ocrText = std::move(ocrText),
                            .contentHash = hash});
}

std::vector<ClipRef> ModelFixture::captureAll(const std::vector<std::string>& texts) {
    std::vector<ClipRef> clips(texts.size());
    // For "a", "b", "c" this captures c, b, a, which makes "a" the newest. The test comes before
    // the decrement, so an empty list ends at once without wrapping the unsigned index.
    for (std::size_t index = texts.size(); index-- > 0;) clips[index] = capture(texts[index]);
    return clips;
}

Uuid ModelFixture::addPinboard(std::string_view name, const std::vector<ClipRef>& clips, PinboardColor color) {
    std::vector<Uuid> ids;
    for (const ClipRef& clip : clips) ids.push_back(clip->id);
    const Uuid pinboardID = store.createPinboard(name, color).id;
    store.pinItems(ids, pinboardID);
    model().reload();
    return pinboardID;
}

std::vector<std::string> ModelFixture::visibleTexts() {
    return textsOf(*model().visibleItems());
}

std::vector<std::string> ModelFixture::selectedTexts() {
    return textsOf(model().selectedItemsInScreenOrder());
}

void ModelFixture::rotateAndWait(Uuid id) {
    model().rotateImageItem(id);
    // The workers must finish before the events are drained, since what they post to the event
    // loop would otherwise still be pending on return.
    waitForWorkers();
    drainEvents();
}

std::string ModelFixture::toast() {
    return model().toastMessage().value_or("");
}

std::vector<std::string> textsOf(std::span<const ClipRef> clips) {
    std::vector<std::string> texts;
    for (const ClipRef& clip : clips) texts.push_back(clip->plainText);
    return texts;
}

}  // namespace quellio
