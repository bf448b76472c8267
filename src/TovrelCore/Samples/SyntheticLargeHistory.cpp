/*
 * Builds a repeatable history of synthetic clips, counts what a search should find in it, and can
 * store the result. One seeded generator first shuffles the kinds, then supplies the random parts
 * of each clip in index order, so an added or moved draw changes what comes after it. Identifiers
 * do not come from that generator. Planted words, source apps and ages follow from the index
 * instead of a draw. The summary is counted from the finished clips, not predicted.
 */
#include "TovrelCore/Samples/SyntheticLargeHistory.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

#include "TovrelCore/Base/TextScanning.h"
#include "TovrelCore/Store/TovrelStore.h"

namespace quellio::SyntheticLargeHistory {
namespace {

using Words = std::vector<std::string_view>;

// Contains neither budget nor zephyr, so those turn up only where a marker puts them. Adding or
// removing a word changes what the draws pick.
constexpr std::string_view kVocabulary =
    "roadmap deployment quarterly pipeline telemetry snapshot database checkpoint keyboard thumbnail rendering memory "
    "dashboard migration incident checklist milestone storage venue invoice schedule contract floorplan catering "
    "lighting seating banquet deposit agenda speaker ticket";

struct SourceApp {
    const char* name;
    const char* bundleID;
};

constexpr std::array<SourceApp, 8> kApps{{{"Safari", "com.apple.Safari"},
                                          {"Notes", "com.apple.Notes"},
                                          {"Terminal", "com.apple.Terminal"},
                                          {"Finder", "com.apple.finder"},
                                          {"Slack", "com.tinyspeck.slackmacgap"},
                                          {"Mail", "com.apple.mail"},
                                          {"Xcode", "com.apple.dt.Xcode"},
                                          {"Figma", "com.figma.Desktop"}}};
constexpr std::array<std::size_t, 5> kNoteWordCounts{6, 12, 25, 60, 120};
constexpr std::array<std::size_t, 2> kLongNoteWordCounts{2000, 5000};
// Index 0 is a multiple of all three intervals. 33 and 997 next coincide at index 32901.
constexpr std::size_t kLongNoteInterval = 200;
constexpr std::size_t kBudgetInterval = 33;
constexpr std::size_t kZephyrInterval = 997;
constexpr std::size_t kLinkHostCount = 17;
constexpr std::size_t kRecognizedLines = 6;
constexpr std::size_t kWordsPerRecognizedLine = 14;
constexpr PixelSize kImageSize{1920, 1080};
constexpr double kNewestAgeSeconds = 60;
constexpr double kSpanSeconds = 20 * 24 * 3600;

/// The standard library's shuffles and distributions differ between implementations, and measurements are only
/// comparable on the same history. For the same reason the order of the draws in this file must not change.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    // Advances the state, mixes a copy and takes the remainder, which gives 0 to limit - 1.
    // Unsigned arithmetic wraps by definition, so overflow gives the same result everywhere. The
    // limit must not be 0.
    std::size_t drawBelow(std::size_t limit) {
        std::uint64_t z = state_ += 0x9E3779B97F4A7C15;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
        return (z ^ (z >> 31)) % limit;
    }

    auto drawFrom(const auto& choices) { return choices[drawBelow(choices.size())]; }

private:
    std::uint64_t state_;
};

// Shares are rounded down and text takes the rest: 1000 clips give 30 images, 250 links, 100
// files, 50 colours and 570 texts, while 10 give 0, 2, 1, 0 and 7. The fixed shares add up to 43
// percent at most, so resize never cuts any off.
std::vector<ClipKind> shuffledKinds(std::size_t count, SplitMix64& random) {
    std::vector<ClipKind> kinds;
    kinds.insert(kinds.end(), 3 * count / 100, ClipKind::image);
    kinds.insert(kinds.end(), 25 * count / 100, ClipKind::link);
    kinds.insert(kinds.end(), count / 10, ClipKind::file);
    kinds.insert(kinds.end(), count / 20, ClipKind::color);
    kinds.resize(count, ClipKind::text);
    // A Fisher-Yates shuffle from the back: each round settles the last unplaced entry, which may
    // stay where it is. It takes count - 1 draws, and none for 0 or 1 clips.
    for (std::size_t unplaced = count; unplaced > 1; --unplaced) {
        std::swap(kinds[unplaced - 1], kinds[random.drawBelow(unplaced)]);
    }
    return kinds;
}

std::string formatted(const char* format, std::size_t number) {
    std::array<char, 48> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, number);
    return buffer.data();
}

/// Draws the content of the clip at one index.
class ContentMaker {
public:
    ContentMaker(std::size_t index, SplitMix64& random) : index_(index), random_(random) {
        if (index % kBudgetInterval == 0) markers_.push_back("budget");
        if (index % kZephyrInterval == 0) markers_.push_back("zephyr");
    }

    // An image arrives with its hash already set; computing it here would replace that with one
    // shared between images.
    ClipItem make(ClipKind kind) {
        switch (kind) {
            case ClipKind::image: return image();
            case ClipKind::link: return link().withComputedHash();
            case ClipKind::file: return file().withComputedHash();
            case ClipKind::color: return color().withComputedHash();
            default: return note().withComputedHash();
        }
    }

private:
    std::string_view word() {
        static const Words vocabulary = text::words(kVocabulary);
        return random_.drawFrom(vocabulary);
    }

    std::string sentence(std::size_t wordCount) {
        Words words(wordCount);
        for (std::string_view& slot : words) slot = word();
        for (const std::string_view marker : markers_) {
            // The + 1 lets a marker land after the last word too. Markers come on top of
            // wordCount, so 14 words and one marker make 15.
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(random_.drawBelow(words.size() + 1)), marker);
        }
        return text::joined(words, " ");
    }

    ClipItem note() {
        const bool isLong = index_ % kLongNoteInterval == 0;
        // Both branches make one draw. Index 200 gets 2000 or 5000 words, but only if the shuffle
        // put a text clip there.
        const std::size_t wordCount =
            isLong ? random_.drawFrom(kLongNoteWordCounts) : random_.drawFrom(kNoteWordCounts);
        return {.plainText = text::concat("Note ", index_, ": ", sentence(wordCount))};
    }

    ClipItem image() {
        std::array<std::string, kRecognizedLines> lines;
        // Each line gets its own copy of the markers, so an image at index 33 holds budget six
        // times, yet counts as one hit.
        for (std::string& line : lines) line = sentence(kWordsPerRecognizedLine);
        // All images share one plain text and may have no file, so their own fields would give them all one hash.
        const ClipItem identity{.kind = ClipKind::image, .plainText = text::concat("synthetic-image-", index_)};
        return {.kind = ClipKind::image,
                .plainText = "Image (" + kImageSize.label() + ")",
                .imageSize = kImageSize,
                .ocrText = text::joined(lines, "\n"),
                .contentHash = identity.computeHash()};
    }

    ClipItem link() {
        // Index 33 with the word venue gives host number 16 (33 % 17) and a path ending in
        // budget-venue-33. The index keeps the addresses distinct.
        Words slug = markers_;
        slug.push_back(word());
        const std::string address = text::concat("https://workspace", index_ % kLinkHostCount, ".example.com/projects/",
                                                 text::joined(slug, "-"), "-", index_, "?ref=", index_);
        return {.kind = ClipKind::link, .plainText = address, .urlString = address};
    }

    ClipItem file() {
        const std::string_view name = word();
        // With the word venue, index 33 yields Venue-budget33.pdf and index 34 yields
        // Venue-34.pdf.
        const std::string path = text::concat("/Users/demo/Documents/", text::uppercased(name.substr(0, 1)),
                                              name.substr(1), "-", text::joined(markers_, "-"), index_, ".pdf");
        return {.kind = ClipKind::file, .plainText = path, .filePaths = {path}};
    }

    ClipItem color() {
        // Padding keeps six digits, so 255 becomes #0000FF. Markers are not used, so a colour at a
        // marked index is no hit.
        const std::string code = formatted("#%06zX", random_.drawBelow(0xFFFFFF));
        return {.kind = ClipKind::color, .plainText = code, .hexColor = code};
    }

    std::size_t index_;
    SplitMix64& random_;
    Words markers_;
};

Summary summaryOf(const std::vector<ClipItem>& clips) {
    Summary summary{.total = std::ssize(clips)};
    for (const ClipItem& clip : clips) {
        const std::string& content = clip.ocrText ? *clip.ocrText : clip.plainText;
        if (clip.kind == ClipKind::image) ++summary.imageCount;
        if (content.find("budget") != std::string::npos) ++summary.budgetHits;
        if (content.find("zephyr") != std::string::npos) ++summary.zephyrHits;
    }
    return summary;
}

}  // namespace

History makeItems(std::size_t count, Date now, std::uint64_t seed, const ImageFilename& imageFilename) {
    SplitMix64 random(seed);
    const std::vector<ClipKind> kinds = shuffledKinds(count, random);
    std::vector<ClipItem> clips;
    clips.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        ClipItem& clip = clips.emplace_back(ContentMaker(index, random).make(kinds[index]));
        const SourceApp& app = kApps[index % kApps.size()];
        clip.id = Uuid::random();
        clip.sourceAppName = app.name;
        clip.sourceAppBundleID = app.bundleID;
        clip.deviceName = "Mac mini";
        // Dividing as double keeps the fraction. With 1000 clips, index 0 is 60 seconds old and
        // index 500 is 864060, ten days and a minute, so the clips run from newest to oldest.
        clip.createdAt =
            now - (kNewestAgeSeconds + static_cast<double>(index) / static_cast<double>(count) * kSpanSeconds);
        if (clip.kind == ClipKind::image && imageFilename) clip.imageFilename = imageFilename(index);
    }
    // Must come before the return, which moves the clips away.
    const Summary summary = summaryOf(clips);
    return {.items = std::move(clips), .summary = summary};
}

Summary populate(TovrelStore& store, std::size_t count, const std::optional<Bytes>& imageData, Date now,
                 std::uint64_t seed) {
    const ImageFilename numbered = [](std::size_t index) { return formatted("synthetic-%05zu.png", index); };
    // Without data the function is empty, so no clip gets a file name and the dereference below is
    // not reached.
    const History history = makeItems(count, now, seed, imageData ? numbered : nullptr);
    for (const ClipItem& clip : history.items) {
        if (clip.imageFilename) store.saveImageData(*imageData, clip.imageFilename);
    }
    store.inTransaction([&] { store.upsertItems(history.items); });
    return history.summary;
}

}  // namespace quellio::SyntheticLargeHistory
