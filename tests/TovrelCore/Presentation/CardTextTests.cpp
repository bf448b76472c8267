#include <gmock/gmock.h>

#include "TovrelCore/Presentation/CardTextPresentation.h"
#include "TovrelCore/Presentation/ColorCodeClassifier.h"
#include "TovrelCore/Presentation/LinkCardPresentation.h"
#include "TovrelCore/Presentation/MotionGeometry.h"
#include "TovrelCore/Presentation/RelativeTimeFormatter.h"

namespace quellio {
namespace {

using OptionalText = std::optional<std::string>;

const Locale kEnglish{"en_US"};
const Locale kGerman{"de_DE"};

TEST(CardText, CountsCharactersCompactly) {
    const std::pair<int, const char*> cases[] = {
        {-3, "0 chars"},           {1, "1 char"},         {999, "999 chars"},
        {9999, "9,999 chars"},     {10'049, "10K chars"}, {10'050, "10.1K chars"},
        {999'949, "999.9K chars"}, {999'950, "1M chars"}, {1'250'000, "1.3M chars"}};
    for (const auto& [count, label] : cases)
        EXPECT_EQ(CardTextPresentation::formatCharacterCount(count, kEnglish), label);
    EXPECT_EQ(CardTextPresentation::formatCharacterCount(12'300, kGerman), "12,3K chars");
}

TEST(CardText, TellsSourceCodeFromNumericCodesAndProse) {
    const struct {
        std::string text;
        bool isMonospaced, isHighlighted;
    } cases[] = {
        {"", false, false},
        {std::string(64, '7'), true, false},
        {std::string(65, '7'), false, false},
        {"٤٢", true, false},
        {"123 456", false, false},
        {"\n\n   \nimport x", true, true},
        {"  import x", false, false},
        {"a\r\ngit log", true, true},
        {"select * from t", false, false},
        {"SELECT * FROM t", true, true},
        {"é" + std::string(510, 'a') + "{", true, true},
        {"é" + std::string(511, 'a') + "{", false, false},
    };
    for (const auto& [text, isMonospaced, isHighlighted] : cases) {
        const CardTextPresentation card(text, kEnglish);
        EXPECT_EQ(card.looksLikeCode, isMonospaced) << text;
        EXPECT_EQ(card.supportsSyntaxHighlighting, isHighlighted) << text;
    }
}

TEST(CardText, ShowsTheHeadOfTheText) {
    const CardTextPresentation card(" \r\n\u2028  é" + std::string(3000, 'a'), kEnglish);
    EXPECT_EQ(card.displaySnippet, "  é" + std::string(997, 'a'));
    EXPECT_EQ(card.characterCountLabel, "3,006 chars");

    const std::pair<int, const char*> previews[] = {{100, "Héllo world"}, {7, "Héllo w"}, {6, "Héllo"}, {0, ""}};
    for (const auto& [limit, preview] : previews) {
        EXPECT_EQ(CardTextPresentation::singleLinePreview("  Héllo\n\n  world  ", limit), preview);
    }
}

TEST(LinkCard, ShowsTheAddressAsWrittenWithADecodedPath) {
    const struct {
        const char* address;
        std::string host, path;
        OptionalText detail;
        std::string scheme;
    } cases[] = {
        {" http://WWW.Example.com:80/a%20b//c?x=%20#Top ", "Example.com", "a b / c", "?x=%20#Top", "HTTP"},
        {"//www./?#", "www.", "", std::nullopt, "HTTPS"},
        {"https://example.com/%FF", "example.com", "\uFFFD", std::nullopt, "HTTPS"},
        {"mailto:someone\n", "Link", "mailto:someone", std::nullopt, "LINK"},
    };
    for (const auto& [address, host, path, detail, scheme] : cases) {
        const LinkCardPresentation link(address);
        EXPECT_EQ(std::tie(link.host, link.pathHeadline, link.queryDetail, link.schemeLabel),
                  std::tie(host, path, detail, scheme));
    }
}

TEST(CardTime, IsRelativeForAWeek) {
    const Date now{1'800'000'000};
    const std::pair<double, const char*> recent[] = {
        {-60, "Now"},           {44.9, "Now"},         {45, "1 min. ago"},
        {119, "1 min. ago"},    {3599, "59 min. ago"}, {3600, "1 hr. ago"},
        {86'399, "23 hr. ago"}, {86'400, "1 day ago"}, {604'799, "6 days ago"}};
    for (const auto& [age, label] : recent)
        EXPECT_EQ(RelativeTimeFormatter::string(now - age, now, kEnglish, "Now"), label);

    const Date in1999{930'000'000};
    for (const auto& [date, reference] : {std::pair{now - 604'800, now}, {now + 61, now}, {in1999, in1999}}) {
        const CardHeaderTimestamp stamp = RelativeTimeFormatter::cardHeaderTimestamp(date, reference, kGerman, "Now");
        EXPECT_THAT(stamp.primary, testing::MatchesRegex("[0-9]{2}:[0-9]{2}"));
        EXPECT_EQ(RelativeTimeFormatter::string(date, reference, kGerman, "Now"),
                  stamp.secondary.value() + ", " + stamp.primary);
    }
}

TEST(CardTime, TellsWithoutFormattingWhetherANewReferenceChangesTheText) {
    const Date date{1'800'000'000};
    const double ages[] = {-120, -60, 0, 44, 45, 59, 60, 119, 120, 3599, 3600, 7199, 86'399, 86'400, 604'799, 604'800};
    const double moves[] = {0, 0.5, 1, 15, 60, 3600, 86'400, 700'000};
    for (const double age : ages) {
        for (const double move : moves) {
            const Date reference = date + age;
            const Date later = reference + move;
            EXPECT_EQ(RelativeTimeFormatter::readsTheSame(date, reference, later),
                      RelativeTimeFormatter::string(date, reference, kEnglish, "Now") ==
                          RelativeTimeFormatter::string(date, later, kEnglish, "Now"))
                << age << " + " << move;
        }
    }
}

TEST(CardTime, TellsWhenTheTextWillChangeNext) {
    const Date date{1'800'000'000};
    const double ages[] = {-3600, -61, -60, 0, 44.99, 45, 59, 60, 119, 120, 3599, 3600, 7199, 86'399, 86'400, 604'799};
    for (const double age : ages) {
        const Date reference = date + age;
        const std::optional<Date> next = RelativeTimeFormatter::nextChange(date, reference);
        ASSERT_TRUE(next) << age;
        EXPECT_GT(*next, reference) << age;
        EXPECT_TRUE(RelativeTimeFormatter::readsTheSame(date, reference, *next - 0.001)) << age;
        EXPECT_FALSE(RelativeTimeFormatter::readsTheSame(date, reference, *next)) << age;
    }
    EXPECT_EQ(RelativeTimeFormatter::nextChange(date, date + 604'800), std::nullopt) << "a week old reads as a date";
    const Date in1999{930'000'000};
    EXPECT_EQ(RelativeTimeFormatter::nextChange(in1999, in1999), std::nullopt) << "so does a date before 2000";
}

TEST(ColorCodes, RecognisesOnlyWholeCodes) {
    const std::pair<const char*, OptionalText> cases[] = {
        {" #1a2b3c ", "#1A2B3C"}, {"abcdef", "#ABCDEF"},      {"#123456", "#123456"},    {"123456", std::nullopt},
        {"#abc", std::nullopt},   {"#1234567", std::nullopt}, {"#GG0000", std::nullopt}, {"##123456", std::nullopt}};
    for (const auto& [text, hex] : cases) EXPECT_EQ(ColorCodeClassifier::canonicalHex(text), hex) << text;
}

TEST(ColorCodes, ChoosesTheForegroundByLuminance) {
    const std::pair<const char*, bool> cases[] = {
        {"#FF0000", true}, {"#0000FF", false}, {"#757575", false}, {"#767676", true}};
    for (const auto& [hex, isDark] : cases) {
        EXPECT_EQ(ColorCodeClassifier::rgbComponents(hex).value().prefersDarkForeground(), isDark) << hex;
    }
}

TEST(StandaloneAddress, IsOneWebAddressAndNothingElse) {
    EXPECT_EQ(ColorCodeClassifier::looksLikeStandaloneURL(" HTTPS://example.com/a\n"), "HTTPS://example.com/a");
    for (const char* text : {"", "example.com", "ftp://example.com", "https:///a", "https://example.com/a b"}) {
        EXPECT_EQ(ColorCodeClassifier::looksLikeStandaloneURL(text), std::nullopt) << text;
    }
}

TEST(MotionGeometry, KeepsTheCentreInPlace) {
    using MotionGeometry::CenteredScaleComponents;
    EXPECT_EQ(MotionGeometry::centeredScale(0.5, 100, 50, 0, 1), (CenteredScaleComponents{0.5, 25, -12.5}));
    EXPECT_EQ(MotionGeometry::centeredScale(0.5, 0, 50, 0, 0), CenteredScaleComponents{});
}

}  // namespace
}  // namespace quellio
