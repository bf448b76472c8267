#include "StavelSearchBenchDriver.h"

#include <memory>

#include <QWidget>

#include "TovrelCore/Base/Text.h"
#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Strip/StavelCardStripNSView.h"

namespace quellio::StavelSearchBenchDriver {
namespace {

using namespace StavelBenchSupport;

/// Each prefix that ends with one more character of the text.
std::vector<std::string> prefixesOf(const std::string& typed) {
    std::vector<std::string> prefixes;
    std::string prefix;
    for (const std::string_view character : text::characters(typed)) prefixes.push_back(prefix += character);
    return prefixes;
}

void closeWindow(QWidget& window) {
    window.hide();
    window.close();
}

Report measure(AppModel& model, const std::string& typed, int rounds) {
    Samples samples;
    const std::vector<std::string> prefixes = prefixesOf(typed);

    for (int round = 0; round < rounds; ++round) {
        model.setSearchQuery({});
        (void)model.visibleItems();
        (void)model.stripEntries();
        for (const std::string& prefix : prefixes) {
            model.setSearchText(prefix);
            samples.add("model_filter", millisecondsOf([&] { (void)model.visibleItems(); }));
            samples.add("model_strip_entries", millisecondsOf([&] {
                            (void)model.stripEntries();
                            (void)model.stripDisplayItems();
                        }));
            samples.add("model_quick_filters", millisecondsOf([&] { (void)model.availableQuickFilters(); }));
            samples.add("model_selection_check", millisecondsOf([&] { model.ensureValidSelection(); }));
        }
    }

    model.setSearchQuery({});
    const std::unique_ptr<QWidget> window = makeOffscreenStavelWindow(model);
    window->show();
    window->lower();
    StavelCardStripNSView* strip = findCardStrip(*window);
    if (!strip) strip = settleAndFindStrip(*window);
    if (!strip) {
        closeWindow(*window);
        throw BenchError("StavelSearchBenchDriver", 2, "no card strip");
    }
    waitForStrip(*window, *strip, "");

    Report report{.itemCount = static_cast<int>(model.items()->size()), .typed = typed, .rounds = rounds};
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& prefix : prefixes) {
            // The whole keystroke, and its three parts: the query, the strip's update to its result, and the paint.
            double query = 0;
            double update = 0;
            double paint = 0;
            samples.add("stavel_keystroke", millisecondsOf([&] {
                            query = millisecondsOf([&] {
                                model.setSearchFocused(true);
                                model.setSearchText(prefix);
                                model.ensureValidSelection();
                            });
                            update = millisecondsOf([&] { waitForStripUpdate(*strip, prefix); });
                            paint = millisecondsOf([] { displayIfNeeded(); });
                        }));
            samples.add("stavel_keystroke_query", query);
            samples.add("stavel_keystroke_strip_update", update);
            samples.add("stavel_keystroke_paint", paint);
        }
        report.matchesAfterTyping = static_cast<int>(model.visibleItems()->size());
        report.resultFingerprint = fingerprint(*model.stripDisplayItems());
        samples.add("stavel_clear_search", millisecondsOf([&] {
                        model.setSearchQuery({});
                        model.ensureValidSelection();
                        waitForStrip(*window, *strip, "");
                    }));
    }
    report.itemCount = static_cast<int>(model.items()->size());
    report.stages = samples.stages();
    closeWindow(*window);
    return report;
}

}  // namespace

Report runSearchKeystrokes(std::size_t itemCount, const std::string& typed, int rounds) {
    Report report;
    withModel(itemCount, [&](AppModel& model, TovrelStore&) { report = measure(model, typed, rounds); });
    return report;
}

}  // namespace quellio::StavelSearchBenchDriver
