// Marks the words of a search in a clip's text. The first field is the text, the second the search.

#include <set>

#include "FuzzInput.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Search/SearchHighlightMatcher.h"

// Asks the matcher for the same matches as byte ranges and as UTF-16 ranges, checks the first
// against the text's character boundaries, then recounts the second from the first. Both calls
// come before the validity test, so broken UTF-8 is still tried for crashes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quellio;
    const std::vector<std::string_view> fields = fuzz::fields(fuzz::bytesOf(data, size), 2);
    const std::string_view text = fields[0];
    const std::string_view query = fields[1];

    const std::vector<ByteRange> ranges = SearchHighlightMatcher::matchRanges(text, query);
    const std::vector<Utf16Range> units = SearchHighlightMatcher::nsRanges(text, query);
    // Clips hold valid UTF-8 and so does the search field: only then do the ranges make promises.
    if (!text::isValidUtf8(text) || !text::isValidUtf8(query)) return 0;

    // The characters add only their starts, so the end of the text is put in by hand. For "aé" the
    // set is 0, 1 and 3, and a range that ends at 2 would split the é.
    std::set<std::size_t> boundaries{text.size()};
    for (const std::string_view character : text::characters(text)) boundaries.insert(character.data() - text.data());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const ByteRange& range = ranges[i];
        fuzz::require(range.begin < range.end && range.end <= text.size(), "a range is within the text");
        // Strictly greater, so neighbouring matches must arrive merged: 0 to 2 and 2 to 4 fail,
        // while 0 to 4 passes.
        fuzz::require(i == 0 || range.begin > ranges[i - 1].end, "ranges neither overlap nor touch");
        fuzz::require(boundaries.contains(range.begin) && boundaries.contains(range.end),
                      "a range holds whole characters");
    }

    // Has to hold before the loop below, which uses one index for both lists.
    fuzz::require(units.size() == ranges.size(), "each range is also counted in UTF-16");
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::size_t before = text::utf16Length(text.substr(0, ranges[i].begin));
        const std::size_t within = text::utf16Length(text.substr(ranges[i].begin, ranges[i].end - ranges[i].begin));
        fuzz::require(static_cast<std::size_t>(units[i].location) == before &&
                          static_cast<std::size_t>(units[i].length) == within,
                      "the UTF-16 range covers the same characters");
    }
    return 0;
}
