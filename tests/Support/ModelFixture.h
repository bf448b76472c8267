#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Usage/UsageRecorder.h"
#include "TovrelPlatform/Files/UserDefaults.h"
#include "TovrelPlatform/Pasteboard/MemoryPasteboard.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelServices/Paste/ClipFileExporter.h"
#include "TovrelServices/Paste/DirectPasteService.h"

class QImage;

namespace quellio {

/// The desktop as direct paste sees it: trusted, with an editor in front, until a test says otherwise.
struct FakeDesktop {
    bool isTrusted = true;
    std::optional<RunningApplication> front =
        RunningApplication{.bundleID = "org.example.Editor", .name = "Editor", .processID = -2, .window = 1};
    bool keyStrokesFail = false;
    int keyStrokeCount = 0;

    DirectPastePlatform platform();
};

struct RecordedUsage final : UsageRecorder {
    std::vector<UsageFeature> features;
    int permissionGrantCount = 0;
    std::optional<bool> switchedOn;

    void featureUsed(UsageFeature feature) override { features.push_back(feature); }
    void permissionGranted() override { ++permissionGrantCount; }
    void setOn(bool isOn, bool) override { switchedOn = isOn; }
};

/// An `AppModel` on a real store in a temporary folder, with a pasteboard and defaults that live in memory. Hold one,
/// or derive a test from it: `class StripTest : public testing::Test, public ModelFixture {};`.
/// Observers hear of changes after `model().flushChanges()` or `drainEvents()`.
class ModelFixture {
public:
    ModelFixture();

    AppModel& model() { return *model_; }
    /// Replaces the model with a new one, made from `dependencies`, on what the store and the defaults now hold.
    void relaunch();

    /// Each of these captures a clip that is newer than all before it, and returns it as the model holds it.
    ClipRef capture(std::string text);
    /// Fills in the id, the date, the source and the hash where they are missing.
    ClipRef capture(ClipItem clip);
    ClipRef captureImage(const QImage& image, std::optional<std::string> ocrText = std::nullopt);
    /// Captures from last to first, so that the strip and the result are in the order given.
    std::vector<ClipRef> captureAll(const std::vector<std::string>& texts);
    /// Turns an image a quarter, and waits until the model has stored the result or shown why not.
    void rotateAndWait(Uuid id);
    /// Leaves the tab on show as it is.
    Uuid addPinboard(std::string_view name, const std::vector<ClipRef>& clips = {},
                     PinboardColor color = PinboardColor::indigo);

    std::vector<std::string> visibleTexts();
    /// In screen order.
    std::vector<std::string> selectedTexts();
    /// Empty when no toast is showing.
    std::string toast();

    TemporaryFolder folder;
    TovrelStore store{folder / "Store"};
    UserDefaults defaults;
    MemoryPasteboard pasteboard;
    ClipFileExporter exporter{folder / "Exports"};
    FakeDesktop desktop;
    DirectPasteService directPaste{pasteboard, exporter, desktop.platform()};
    RecordedUsage usage;
    AppModel::Dependencies dependencies{.store = store, .defaults = defaults, .directPaste = directPaste};

private:
    std::unique_ptr<AppModel> model_;
    Date lastCaptureAt_;
};

std::vector<std::string> textsOf(std::span<const ClipRef> clips);

}  // namespace quellio
