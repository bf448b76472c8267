/*
 * Checks the search over clips: matching of typed words, filters by kind, application and date,
 * the quick filters offered, and where a found clip can be shown. Small helpers wrap clips into an
 * index and run a query on it; results hold the clips in the order of the indexed list. Large
 * generated histories serve as a second source of truth, since the generator reports how many
 * clips contain its planted words. One test updates the same index repeatedly, so there each list
 * depends on the state the previous one left.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "TovrelCore/Samples/SyntheticLargeHistory.h"
#include "TovrelCore/Search/SearchQueryEngine.h"

namespace quellio {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::UnorderedElementsAreArray;
using Filter = QuickClipFilter;

// A date that cannot be parsed makes value() throw instead of comparing against a wrong time.
Date at(std::string_view time) {
    return Date::parseIso8601(time).value();
}

// The id is always replaced by a random one, so clips with equal content remain different clips.
ClipRef clip(ClipItem item) {
    item.id = Uuid::random();
    return makeClipRef(std::move(item));
}

// Uses the current time and calendar, which suits queries without a date range. The test of date
// ranges calls the engine itself with a fixed time and time zone.
SearchQueryEngine::Result search(const SearchIndex& index, const SearchQuery& query) {
    return SearchQueryEngine::filter(index, query, Date::now(), Calendar::current());
}

// The index holds just this clip, so a result that is not empty means that the clip passed the
// query.
bool keeps(const SearchQuery& query, const ClipItem& item) {
    return !search(SearchIndex(std::vector{clip(item)}), query).clips.empty();
}

TEST(Search, FindsWholeCharactersIgnoringCaseButNotAccents) {
    // Typed words may match in any order, but all must be found. Composed and decomposed accents
    // are equal, while "e" does not match "é". The two flags contain the code points of 🇪🇸 across
    // their border, which must not count as a match. The text is a std::string because a plain C
    // string would end at the zero byte in "nul\0After".
    const struct {
        std::string text, typed;
        bool isFound;
    } cases[] = {
        {"BAR then foo", " Foo \u00A0bar\n", true},
        {"only foo", "foo bar", false},
        {"anything", "  ", true},
        {"a — Quiet dash", "quiet", true},
        {"ÜBER Москва", "über МОСК", true},
        {"café", "cafe", false},
        {"cafe\u0301", "cafe", false},
        {"cafe\u0301", "CAFÉ", true},
        {"café", "cafe\u0301", true},
        {"q\u0301", "q", false},
        {"q\u0301 q", "q", true},
        {"BAR", "b", true},
        {"bar", "z", false},
        {"Über", "r", true},
        {"Übe", "r", false},
        {"東京都", "京", true},
        {"🇩🇪🇸🇪", "🇪🇸", false},
        {"🇩🇪🇸🇪", "🇸🇪", true},
        {"a\u037E `b`", "a; `b", true},
        {"nul\0After"s, "after", true},
        {"bad\xFF\xC3 Bytes", "bytes", true},
    };
    for (const auto& [text, typed, isFound] : cases) {
        EXPECT_EQ(keeps({.text = typed}, {.plainText = text}), isFound) << typed << " in " << text;
    }
}

TEST(Search, ReadsEveryFieldButNeverAcrossTwo) {
    const ClipItem item{.kind = ClipKind::richText,
                        .plainText = "ab",
                        .urlString = "https://Host",
                        .filePaths = {"/one", "/Two"},
                        .ocrText = "Scanned",
                        .hexColor = "#FF8000",
                        .customTitle = "cd",
                        .sourceAppName = "Notes",
                        .deviceName = "Desk"};
    // Each word comes from another field, the last from the kind of the clip.
    EXPECT_TRUE(keeps({.text = "ab host two scanned #ff8 cd notes desk rich"}, item));
    // A single letter is looked up in every field too: "k" is in "Desk" and "F" in "#FF8000".
    for (const char* typed : {"k", "F"}) EXPECT_TRUE(keeps({.text = typed}, item)) << typed;
    // The first three would match if neighbouring values were joined without a border: "ab" and
    // "cd" would give "bcd", and the two paths "one/two".
    for (const char* typed : {"bcd", "bnotes", "one/two", "j"}) EXPECT_FALSE(keeps({.text = typed}, item)) << typed;
}

TEST(Search, FiltersByKindAndSourceApplication) {
    // The application name is compared as a whole and without regard to case, but a leading blank
    // makes it another name. Both filters must pass.
    const SearchQuery query{.kindFilter = ClipKind::link, .sourceAppFilter = "éditeur"};
    EXPECT_TRUE(keeps(query, {.kind = ClipKind::link, .sourceAppName = "ÉDITEUR"}));
    EXPECT_FALSE(keeps(query, {.kind = ClipKind::link, .sourceAppName = " éditeur"}));
    EXPECT_FALSE(keeps(query, {.kind = ClipKind::text, .sourceAppName = "éditeur"}));
}

TEST(Search, CountsCalendarDaysAcrossAClockChange) {
    const Date now = at("2024-03-31T12:00:00+02:00");  // this day has 23 hours in Berlin
    // Days are calendar days: a week before 12:00 on 31 March is 12:00 on 24 March, only 167 hours
    // earlier. Counting 168 hours would let 11:59:59 pass. A month goes back 30 days, to 1 March.
    // Both limits are inclusive, while today ends before the next midnight.
    const struct {
        DateRangeFilter range;
        const char* date;
        bool passes;
    } cases[] = {
        {DateRangeFilter::today, "2024-03-31T00:00:00+01:00", true},
        {DateRangeFilter::today, "2024-03-30T23:59:59+01:00", false},
        {DateRangeFilter::today, "2024-03-31T23:59:59+02:00", true},
        {DateRangeFilter::today, "2024-04-01T00:00:00+02:00", false},
        {DateRangeFilter::lastWeek, "2024-03-24T12:00:00+01:00", true},
        {DateRangeFilter::lastWeek, "2024-03-24T11:59:59+01:00", false},
        {DateRangeFilter::lastMonth, "2024-03-01T12:00:00+01:00", true},
        {DateRangeFilter::lastMonth, "2024-03-01T11:59:59+01:00", false},
    };
    for (const auto& [range, date, passes] : cases) {
        const SearchIndex index(std::vector{clip({.createdAt = at(date)})});
        const auto result = SearchQueryEngine::filter(index, {.dateRange = range}, now, {"Europe/Berlin"});
        EXPECT_EQ(!result.clips.empty(), passes) << date;
    }
}

TEST(Search, OffersTheQuickFiltersOfTheResultsWithoutTheActiveOne) {
    // One clip for each case: plain text, code, an image with recognized text, and an image whose
    // recognized text is blank and so does not count.
    const std::vector clips{clip({.plainText = "123456"}), clip({.plainText = "a && b", .customTitle = "wanted"}),
                            clip({.kind = ClipKind::image, .ocrText = "wanted"}),
                            clip({.kind = ClipKind::image, .ocrText = " \n"})};
    const SearchIndex index(clips);

    EXPECT_THAT(search(index, {.quickFilter = Filter::text}).clips, ElementsAre(clips[0]));
    EXPECT_THAT(search(index, {.quickFilter = Filter::ocr}).clips, ElementsAre(clips[2]));
    // The image filter keeps both images, although the first one is offered as ocr.
    EXPECT_THAT(search(index, {.quickFilter = Filter::image}).clips, ElementsAre(clips[2], clips[3]));
    // The text matches clips 1 and 2. The offered filters are worked out before the code filter is
    // applied, so ocr stays available although the result holds only clip 1.
    const auto narrowed = search(index, {.text = "wanted", .quickFilter = Filter::code});
    EXPECT_THAT(narrowed.clips, ElementsAre(clips[1]));
    // Image is not offered here: clip 2 counts as ocr alone. In the full list below it is clip 3
    // that brings in the image filter.
    EXPECT_THAT(narrowed.availableQuickFilters, ElementsAre(Filter::code, Filter::ocr));
    EXPECT_THAT(SearchQueryEngine::availableQuickFilters(clips),
                ElementsAre(Filter::code, Filter::ocr, Filter::image, Filter::text));
}

TEST(Search, IsGlobalUnlessOnlyBlanksOrAQuickFilterAreSet) {
    // Blank text does not make a search global, and a quick filter only narrows the current tab. A
    // source application makes it global as soon as it is set.
    const SearchQuery withinTab{.text = " \n", .quickFilter = Filter::link};
    EXPECT_FALSE(withinTab.isGlobalSearchActive());
    EXPECT_TRUE(withinTab.isActive());
    EXPECT_TRUE(SearchQuery{.sourceAppFilter = ""}.isGlobalSearchActive());
}

TEST(Search, FindsExactlyThePlantedWordsOfALargeHistory) {
    // The binding is not const, so that the items can be moved into the list.
    auto [items, summary] = SyntheticLargeHistory::makeItems(3000, Date::now(), 7);
    const SearchIndex index(*makeClipList(std::move(items)));
    EXPECT_EQ(std::ssize(search(index, {.text = "Budget"}).clips), summary.budgetHits);
    EXPECT_EQ(std::ssize(search(index, {.text = "zephyr"}).clips), summary.zephyrHits);
}

/// A history large enough to be searched on several threads gives what its thirds give one after the other, each of
/// them split into other parts.
TEST(Search, ALargeHistoryGivesWhatItsPartsGiveInTheirOrder) {
    auto [items, summary] = SyntheticLargeHistory::makeItems(36'000, Date::now(), 11);
    const ClipList clips = makeClipList(std::move(items));
    const SearchIndex whole(*clips);
    // The parts hold 12,001, 12,001 and 11,998 clips, so their inner borders differ from those of
    // the whole list. They share its clip references, which lets the results be compared directly.
    std::vector<SearchIndex> thirds;
    for (const std::ptrdiff_t start : {0, 12'001, 24'002}) {
        const auto end = std::min(clips->end(), clips->begin() + start + 12'001);
        thirds.emplace_back(std::vector<ClipRef>(clips->begin() + start, end));
    }
    const SearchQuery queries[] = {{.text = "Budget"},
                                   {.text = "b"},
                                   {.text = "zephyr"},
                                   {.quickFilter = Filter::link},
                                   {.text = "e", .quickFilter = Filter::text},
                                   {.text = "no such word"}};
    for (const SearchQuery& query : queries) {
        std::vector<ClipRef> expected;
        std::vector<QuickClipFilter> offered;
        for (const SearchIndex& third : thirds) {
            const auto result = search(third, query);
            expected.insert(expected.end(), result.clips.begin(), result.clips.end());
            for (const QuickClipFilter filter : result.availableQuickFilters) {
                // A filter that several thirds offer is kept once. Its place depends on the third
                // that offered it first, so the filters are compared below without regard to
                // order, unlike the clips.
                if (std::ranges::find(offered, filter) == offered.end()) offered.push_back(filter);
            }
        }
        const auto result = search(whole, query);
        EXPECT_EQ(result.clips, expected) << query.text;
        EXPECT_THAT(result.availableQuickFilters, UnorderedElementsAreArray(offered)) << query.text;
    }
    EXPECT_EQ(std::ssize(search(whole, {.text = "Budget"}).clips), summary.budgetHits);
}

TEST(SearchIndex, FollowsEveryKindOfChangeToTheList) {
    const ClipRef a = clip({.plainText = "hit a"}), b = clip({.plainText = "b"}), c = clip({.plainText = "hit c"});
    // The reloaded clip is a new object with the same content, the edited one keeps the id of b
    // but has other text.
    const ClipRef reloadedA = makeClipRef(*a), editedB = makeClipRef({.id = b->id, .plainText = "hit b"});
    // Step by step: insert in front, append, edit in place, reorder and restore b, remove b while
    // a is reloaded, list one clip twice, and empty the list.
    const std::vector<ClipRef> lists[] = {{b},       {a, b},         {a, b, c}, {a, editedB, c},
                                          {c, a, b}, {c, reloadedA}, {a, a},    {}};
    // One index goes through all the lists, so an entry left over from an earlier step would show
    // up in a later search.
    SearchIndex index;
    for (std::vector<ClipRef> list : lists) {
        index.update(list);
        EXPECT_EQ(search(index, {}).clips, list);
        // Only the original b lacks the word "hit", so the list without it is the expected result.
        // The edited b stays in.
        std::erase(list, b);
        EXPECT_EQ(search(index, {.text = "hit"}).clips, list);
    }
}

TEST(Search, ListsEachSourceApplicationOnceInItsFirstSpelling) {
    std::vector<ClipRef> clips;
    // Names are trimmed, compared without regard to case and dropped when empty. " notes " comes
    // before "Notes", so its spelling wins. The accent does not push "éditeur" behind "Mail".
    for (const char* name : {" notes ", "Notes", "", "Mail", "éditeur"}) clips.push_back(clip({.sourceAppName = name}));
    EXPECT_THAT(SearchQueryEngine::availableSourceApps(clips), ElementsAre("éditeur", "Mail", "notes"));
}

TEST(Search, JumpsToWhereAClipLives) {
    const std::vector<Pinboard> boards{{.id = Uuid::random(), .name = "Work"}};
    // The last variable has no initializer and stays empty, which stands for the history tab. The
    // second id belongs to no board.
    const std::optional<Uuid> work = boards[0].id, deleted = Uuid::random(), history;
    // While searching, a clip leads to its board, or to the history if that board is gone.
    // Otherwise the label names the other place: the board when seen from the history, the history
    // when seen from the board. A clip of a deleted board seen in the history has nowhere to go.
    const struct {
        std::optional<Uuid> pinnedTo;
        bool isSearching;
        std::optional<Uuid> tab;
        std::string label;
    } cases[] = {
        {work, true, work, "Show in Work"},       {deleted, true, history, "Show in Clipboard"},
        {work, false, history, "Show in Work"},   {deleted, false, history, ""},
        {work, false, work, "Show in Clipboard"},
    };
    for (const auto& [pinnedTo, isSearching, tab, label] : cases) {
        const auto home = SearchQueryEngine::jumpDestination({.pinboardID = pinnedTo}, boards, isSearching, tab);
        EXPECT_EQ(home ? home->showInLabel() : "", label);
    }
}

}  // namespace
}  // namespace quellio
