#include <gmock/gmock.h>

#include <future>
#include <iomanip>
#include <iostream>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "Support/Core/ChildProcess.h"
#include "Support/Core/TemporaryFolder.h"
#include "Support/TestImages.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelServices/Capture/ImageTextRecognition.h"

// How well our recognition reads rendered type of every size, against the engine's own command line on the same page.
namespace quellio {
namespace {

/// The command line reads whole pages without our enlargement, our filters or our line joining; small differences in
/// how a line is cut are not what this measures.
constexpr double kMarginOverCommandLine = 0.02;

struct Block {
    int pixelSize;
    std::vector<std::string> lines;
};

struct Page {
    std::string name;
    QImage image;
    std::string text;
};

/// Black antialiased type on white, the blocks one below the other, as a screen shows them.
Page renderedPage(std::string name, const QString& family, const std::vector<Block>& blocks, QSize minimumSize = {}) {
    int width = 0, height = 0;
    for (const Block& block : blocks) {
        QFont font(family);
        font.setPixelSize(block.pixelSize);
        const QFontMetrics metrics(font);
        for (const std::string& line : block.lines) {
            width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(line)));
        }
        height += metrics.lineSpacing() * (static_cast<int>(block.lines.size()) + 1);
    }
    const int margin = blocks.front().pixelSize * 2;
    QImage image(QSize(width + 2 * margin, height + 2 * margin).expandedTo(minimumSize), QImage::Format_RGB32);
    image.fill(Qt::white);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    int baseline = margin;
    std::vector<std::string> text;
    for (const Block& block : blocks) {
        QFont font(family);
        font.setPixelSize(block.pixelSize);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        for (const std::string& line : block.lines) {
            baseline += metrics.lineSpacing();
            painter.drawText(margin, baseline, QString::fromStdString(line));
            text.push_back(line);
        }
        baseline += metrics.lineSpacing();
    }
    painter.end();
    return {std::move(name), std::move(image), text::joined(text, "\n")};
}

std::vector<Page> pages() {
    std::vector<Page> pages;
    for (const char* family : {"DejaVu Sans", "DejaVu Serif"}) {
        for (int size : {10, 12, 14, 18, 24, 32, 48, 64, 72}) {
            // Apart, the lines are read one by one, which is where large type came out wrong.
            const std::vector<Block> lines = {{size, {"Invoice 4711"}},
                                              {size, {"Order 1174-0815, total 96.40"}},
                                              {size, {"Payment is due on Friday, 12 March"}}};
            pages.push_back(renderedPage(text::concat(family, " ", size, " px"), family, lines));
        }
    }
    // A window of an ordinary application: a heading, body text, a large figure and small print.
    pages.push_back(renderedPage("screenshot, mixed sizes", "DejaVu Sans",
                                 {{13, {"Project overview"}},
                                  {32, {"Quarterly results"}},
                                  {14,
                                   {"The team shipped three releases this quarter and closed",
                                    "most of the issues reported by customers in January."}},
                                  {48, {"Revenue 48,210"}},
                                  {18, {"Next review on Monday at 10:30"}},
                                  {11, {"Last edited by Maria Lopez, version 2.4.1"}}},
                                 {1440, 900}));
    return pages;
}

/// Lines trimmed and their blanks collapsed, empty lines dropped: neither reading counts layout.
std::string normalized(std::string_view recognized) {
    std::vector<std::string> lines;
    for (std::string_view line : text::split(recognized, '\n')) {
        std::vector<std::string> words;
        for (std::string_view word : text::split(line, ' ')) {
            if (!text::isBlank(word)) words.emplace_back(text::trimmed(word));
        }
        if (!words.empty()) lines.push_back(text::joined(words, " "));
    }
    return text::joined(lines, "\n");
}

/// Edits per character of the known text, counted in code points.
double characterErrorRate(const std::string& recognized, const std::string& truth) {
    const std::u32string a = QString::fromStdString(normalized(recognized)).toStdU32String();
    const std::u32string b = QString::fromStdString(truth).toStdU32String();
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return static_cast<double>(row[b.size()]) / static_cast<double>(b.size());
}

struct Reading {
    std::string ours;
    std::string commandLine;
};

Reading read(const Page& page, const std::filesystem::path& folder) {
    const Bytes png = encodedImage(page.image);
    std::string name = page.name;
    std::ranges::replace(name, ' ', '-');
    const std::filesystem::path file = writeFile(folder / (name + ".png"), png);
    auto ours = std::async(std::launch::async, [&] { return recognizeTextNow(png).value_or("(no result)"); });
    const CommandResult commandLine = runCommand({"tesseract", file.native(), "stdout", "-l", "eng"});
    return {ours.get(), commandLine.status == 0 ? commandLine.output : "(failed)"};
}

TEST(TextRecognitionAccuracy, ReadsTypeOfEverySizeAsWellAsTheEnginesCommandLine) {
    const TemporaryFolder folder;
    std::cout << std::fixed << std::setprecision(3) << "page | ours | command line\n";
    for (const Page& page : pages()) {
        const Reading reading = read(page, folder.path());
        const double ours = characterErrorRate(reading.ours, page.text);
        const double commandLine = characterErrorRate(reading.commandLine, page.text);
        std::cout << page.name << " | " << ours << " | " << commandLine << "\n";
        EXPECT_LE(ours, commandLine + kMarginOverCommandLine) << page.name << "\nours:\n"
                                                              << reading.ours << "\ncommand line:\n"
                                                              << reading.commandLine;
        if (page.name == "DejaVu Sans 64 px") {
            EXPECT_THAT(reading.ours, testing::StartsWith("Invoice 4711\n"));
        }
    }
}

}  // namespace
}  // namespace quellio
