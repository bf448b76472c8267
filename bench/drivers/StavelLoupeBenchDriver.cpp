/*
 * Times how a one-line text of several mebibytes opens and scrolls in the loupe, and what memory
 * its layout holds. Three generators build reproducible ASCII lines, which go into a model as
 * captured clips beside a small one. Every round opens the small clip, then a huge one, first to
 * scroll it at once and then again after its layout has run ahead. The timings gather in one
 * `Samples`, whose stages go into the report at the end.
 */
#include "StavelLoupeBenchDriver.h"

#include <cstdio>
#include <string_view>

#include <QCoreApplication>
#include <QScrollBar>
#include <QThread>

#include "TovrelServices/Model/AppModel.h"
#include "TovrelUI/Loupe/LoupeOverlayView.h"
#include "TovrelUI/Loupe/LoupePanelController.h"
#include "TovrelUI/Loupe/LoupePreviewColumn.h"
#include "TovrelUI/Loupe/LoupeTextView.h"
#include "TovrelUI/Panel/KeyableOverlayPanel.h"

namespace quellio::StavelLoupeBenchDriver {
namespace {

using namespace StavelBenchSupport;

// `bottom()` is 899 here, so the panel set from it below covers x 14 to 1425 and y 557 to 884.
constexpr QRect kVisible{0, 0, 1440, 900};

/// Words of every length, in no repeating order, as a long log line or a minified document has them.
std::string oneLineOf(std::size_t bytes) {
    static constexpr std::string_view kWords[] = {
        "a",       "budget", "of",   "the",        "quarterly", "report", "is", "due",    "tomorrow", "with",
        "figures", "for",    "each", "department", "and",       "region", "in", "euros,", "rounded",  "down."};
    std::string line;
    // The longest word and its space take 11 bytes and the loop stops at `bytes`, so the overshoot
    // is at most 10 and the string does not grow again.
    line.reserve(bytes + 16);
    for (std::uint64_t state = kHistorySeed; line.size() < bytes;) {
        // The unsigned product wraps modulo 2^64 by design. The fixed seed gives the same line on
        // every run, and the shift by 33 passes over the low bits, which repeat after short
        // periods in such a generator.
        state = state * 6364136223846793005u + 1442695040888963407u;
        line += kWords[(state >> 33) % std::size(kWords)];
        line += ' ';
    }
    line.resize(bytes);
    return line;
}

/// Bytes of no pattern, encoded as an image or a key is in a text, without a line break.
std::string base64LineOf(std::size_t bytes) {
    static constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string line;
    line.reserve(bytes);
    for (std::uint64_t state = kHistorySeed; line.size() < bytes;) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        line += kDigits[(state >> 33) % kDigits.size()];
    }
    return line;
}

/// "000001,000002,…", as a column of figures copied onto one line has them.
std::string numbersLineOf(std::size_t bytes) {
    std::string line;
    // A number with its comma is 7 bytes, so at most 6 go past `bytes`; `number` also needs its
    // eighth byte for the terminating zero.
    line.reserve(bytes + 8);
    char number[8];
    for (int index = 1; line.size() < bytes; ++index) {
        // The remainder keeps the number at six digits: 999999 is followed by 000000.
        std::snprintf(number, sizeof number, "%06d,", index % 1'000'000);
        line += number;
    }
    // Cuts the last number where the size demands it: 1,048,576 bytes hold 149,796 whole numbers
    // and then "1497".
    line.resize(bytes);
    return line;
}

}  // namespace

Report runHugeLine(std::size_t mebibytes, int rounds) {
    Report report{.textBytes = mebibytes << 20, .rounds = rounds};
    withModel(0, [&](AppModel& model, TovrelStore&) {
        const auto captured = [&](std::string text) {
            const ClipItem clip = ClipItem{.id = Uuid::random(), .plainText = std::move(text), .createdAt = Date::now()}
                                      .withComputedHash();
            // The clip takes the capture path into the model, and its id, made above, is what
            // `show` selects it by.
            model.handleCapturedItem(clip, Date::now());
            return clip.id;
        };
        const std::pair<std::string, Uuid> lines[] = {
            {"", captured(oneLineOf(report.textBytes))},
            {"base64", captured(base64LineOf(report.textBytes))},
            {"numbers", captured(numbersLineOf(report.textBytes))},
        };
        const Uuid small = captured("small");

        KeyableOverlayPanel panel;
        panel.setGeometry(kVisible.left() + 14, kVisible.bottom() - 342, kVisible.width() - 28, 328);
        panel.show();
        LoupePanelController loupe(model);
        // `grab()` paints the loupe before it returns, so a timed `show` contains the painting and
        // does not merely ask for it.
        const auto show = [&](Uuid id) {
            model.selectSingle(id);
            loupe.attachAndShow(panel, {.visibleFrame = kVisible});
            model.flushChanges();
            loupe.view().grab();
        };
        LoupeTextView& text = loupe.view().previewColumn().textView();
        QScrollBar& bar = *text.verticalScrollBar();

        Samples samples;
        for (const auto& [name, huge] : lines) {
            // The words have an empty name and keep the plain stage names; the others become, for
            // example, "loupe_open_base64".
            const std::string suffix = name.empty() ? "" : "_" + name;
            std::uint64_t footprint = 0;
            for (int round = 0; round < rounds; ++round) {
                show(small);  // so that the huge text is laid out anew
                samples.add("loupe_open" + suffix, millisecondsOf([&] { show(huge); }));
                // Qt counts UTF-16 units, which equal bytes here because the generated texts are
                // ASCII. A shortened text would make the timings below meaningless, so the run
                // ends instead.
                if (text.text().size() < static_cast<qsizetype>(report.textBytes)) {
                    throw BenchError("StavelLoupeBenchDriver", 1, "the loupe does not show the whole text");
                }
                // The jump comes straight after opening, so it includes whatever layout the end of
                // the line still needs.
                samples.add("loupe_to_end" + suffix, millisecondsOf([&] {
                                bar.setValue(bar.maximum());
                                text.viewport()->grab();
                            }));
                samples.add("loupe_to_start" + suffix, millisecondsOf([&] {
                                bar.setValue(0);
                                text.viewport()->grab();
                            }));

                // Opened anew and left until its line is laid out ahead, as by a person who reads its start first.
                show(small);
                // The time covers the opening and the wait for the layout. Turning the loop lets
                // that work proceed, and the sleep between looks makes the result coarse by a
                // millisecond or so.
                samples.add("loupe_laid_out_ahead" + suffix, millisecondsOf([&] {
                                show(huge);
                                while (!text.isLaidOutAhead()) {
                                    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                                    QThread::msleep(1);
                                }
                            }));
                QCoreApplication::processEvents();
                footprint = std::max(footprint, footprintBytes());
                // The same jump as "loupe_to_end", now with the layout done; the difference
                // between the two stages is what laying out ahead saves.
                samples.add("loupe_to_end_laid_out" + suffix, millisecondsOf([&] {
                                bar.setValue(bar.maximum());
                                text.viewport()->grab();
                            }));
                bar.setValue(0);
            }
            report.footprintLaidOutBytes.emplace_back(name.empty() ? "words" : name, footprint);
        }
        report.stages = samples.stages();
        panel.hide();
    });
    return report;
}

}  // namespace quellio::StavelLoupeBenchDriver
