/*
 * Types each word into the model alone, then into a real panel window made over the same model,
 * and gathers the time of each step. `runSearchKeystrokes` borrows a model from `withModel` and
 * passes it to `measure`, which runs `typeIntoModel` for all words before it makes the window,
 * finds the card strip and runs `typeIntoOverlay` word by word. One `Samples` object goes through
 * both passes, so the stages in the report cover all words, while each `Word` keeps figures of its
 * own. Both passes leave the search query empty, which is where the next word starts.
 */
#include "StavelSearchBenchDriver.h"

#include <algorithm>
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
    // The append returns the growing prefix itself and `push_back` copies it as it stands, so
    // "cat" gives "c", "ca" and "cat". An empty word gives no prefixes.
    for (const std::string_view character : text::characters(typed)) prefixes.push_back(prefix += character);
    return prefixes;
}

void closeWindow(QWidget& window) {
    window.hide();
    window.close();
}

void typeIntoModel(AppModel& model, const std::vector<std::string>& prefixes, int rounds, Samples& samples) {
    for (int round = 0; round < rounds; ++round) {
        // Each round starts from the empty query, and the results for it are read once outside the
        // timings, so that the first character is measured as a change from the full list.
        model.setSearchQuery({});
        (void)model.visibleItems();
        (void)model.stripEntries();
        for (const std::string& prefix : prefixes) {
            model.setSearchText(prefix);
            // `setSearchText` stays outside the samples; the first read of the result after it is
            // what counts as filtering. The later stages run on the same query, so their order is
            // part of what they measure.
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
}

Word typeIntoOverlay(AppModel& model, QWidget& window, StavelCardStripNSView& strip, const std::string& typed,
                     int rounds, Samples& samples) {
    const std::vector<std::string> prefixes = prefixesOf(typed);
    Word word{.typed = typed};
    std::vector<double> keystrokes;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& prefix : prefixes) {
            // The whole keystroke, and its three parts: the query, the strip's update to its result, and the paint.
            double query = 0;
            double update = 0;
            double paint = 0;
            // The outer timing encloses the three inner ones, so a keystroke is their sum plus the
            // small cost of the timers. Query, update and paint must run in this order: the strip
            // can only be waited for once the model has the new text.
            const double keystroke = millisecondsOf([&] {
                query = millisecondsOf([&] {
                    model.setSearchFocused(true);
                    model.setSearchText(prefix);
                    model.ensureValidSelection();
                });
                update = millisecondsOf([&] { waitForStripUpdate(strip, prefix); });
                paint = millisecondsOf([] { displayIfNeeded(); });
            });
            keystrokes.push_back(keystroke);
            // Only the first round follows the emptying of the caches in `measure`, so its
            // keystrokes are kept one by one.
            if (round == 0) word.firstRoundMs.push_back({keystroke, query, update, paint});
            samples.add("stavel_keystroke", keystroke);
            samples.add("stavel_keystroke_query", query);
            samples.add("stavel_keystroke_strip_update", update);
            samples.add("stavel_keystroke_paint", paint);
        }
        // Read before the search is cleared, while the whole word is still the query. Each round
        // overwrites the values of the one before.
        word.matchesAfterTyping = static_cast<int>(model.visibleItems()->size());
        word.resultFingerprint = fingerprint(*model.stripDisplayItems());
        // Clearing is a stage of its own and is not counted among the keystrokes. The wait brings
        // the strip back to the empty query before the next round types its first character.
        samples.add("stavel_clear_search", millisecondsOf([&] {
                        model.setSearchQuery({});
                        model.ensureValidSelection();
                        waitForStrip(window, strip, "");
                    }));
    }
    // The percentile is taken from ascending times. `firstRoundMs` holds copies, so it keeps the
    // order of typing.
    std::ranges::sort(keystrokes);
    word.keystrokeP95Ms = percentile(keystrokes, 0.95);
    return word;
}

Report measure(AppModel& model, const std::vector<std::string>& words, int rounds) {
    Samples samples;
    Report report{.itemCount = static_cast<int>(model.items()->size()), .rounds = rounds};
    for (const std::string& word : words) {
        report.typed += (report.typed.empty() ? "" : ",") + word;
        typeIntoModel(model, prefixesOf(word), rounds, samples);
    }

    const std::unique_ptr<QWidget> window = makeOffscreenStavelWindow(model);
    window->show();
    window->lower();
    StavelCardStripNSView* strip = findCardStrip(*window);
    if (!strip) strip = settleAndFindStrip(*window);
    // The strip is looked for at once and again after settling. Without one there is nothing to
    // wait for or paint, so the window is closed before the error leaves the function.
    if (!strip) {
        closeWindow(*window);
        throw BenchError("StavelSearchBenchDriver", 2, "no card strip");
    }
    waitForStrip(*window, *strip, "");

    for (const std::string& typed : words) {
        // Nothing drawn or decoded of what the word will find, as in a program just opened on the history.
        emptySharedCaches();
        report.words.push_back(typeIntoOverlay(model, *window, *strip, typed, rounds, samples));
    }
    // `back()` needs at least one word; without words these fields keep their defaults.
    if (!report.words.empty()) {
        report.matchesAfterTyping = report.words.back().matchesAfterTyping;
        report.resultFingerprint = report.words.back().resultFingerprint;
        std::vector<double> p95s;
        for (const Word& word : report.words) p95s.push_back(word.keystrokeP95Ms);
        // Sorted for the median, which a single slow word hardly moves: 10, 12 and 40 ms give 12.
        std::ranges::sort(p95s);
        report.keystrokeP95MedianOverWordsMs = percentile(p95s, 0.5);
    }
    report.itemCount = static_cast<int>(model.items()->size());
    report.stages = samples.stages();
    closeWindow(*window);
    return report;
}

}  // namespace

Report runSearchKeystrokes(std::size_t itemCount, const std::vector<std::string>& words, int rounds) {
    Report report;
    withModel(itemCount, [&](AppModel& model, TovrelStore&) { report = measure(model, words, rounds); });
    return report;
}

}  // namespace quellio::StavelSearchBenchDriver
