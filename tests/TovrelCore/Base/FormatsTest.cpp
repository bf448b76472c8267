/*
 * Pins down the exact text that the Base types read and write: Base64, digests, UUIDs, dates,
 * URLs, file paths, JSON and log lines. Where a format has both a reader and a writer, a value
 * goes through and back, and near misses must then be refused, by an empty optional or an
 * exception. The tests stand alone, except that both log tests write through Logger into the
 * shared LogStore and read back its newest entry straight after logging.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "TovrelCore/Base/Crypto.h"
#include "TovrelCore/Base/FilePath.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Log.h"
#include "TovrelCore/Base/UrlParts.h"

namespace quellio {
namespace {

using namespace std::string_literals;

TEST(Base64, RoundTripsAndRefusesAnythingLoose) {
    // The bytes FF 00 FE split into the six-bit groups 63, 48, 3 and 62, which gives "/wD+", so
    // one case covers both characters that differ in the URL-safe alphabet. The s suffix keeps the
    // NUL from ending the string.
    const std::pair<Bytes, std::string> cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"\xFF\0\xFE"s, "/wD+"}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64Encoded(bytes), text);
        EXPECT_EQ(base64Decoded(text), bytes);
    }
    // In turn: missing padding, half the padding, padding with too little data, data after
    // padding, a trailing newline and the URL-safe alphabet.
    for (const char* text : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm8\n", "_wD-"})
        EXPECT_FALSE(base64Decoded(text)) << text;
}

TEST(Sha256, GivesThePublishedDigest) {
    // Feeding "a" and then "bc" must give the digest of "abc", so the hash state has to carry over
    // between updates.
    EXPECT_EQ(Sha256().update("a").update("bc").finishHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Uuid, ReadsEitherCaseAndPrintsUpperCase) {
    EXPECT_EQ(Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // The first hyphen is gone and a digit is added at the end, so the length is still 36 and a
    // length check alone would let it through.
    EXPECT_FALSE(Uuid::parse("e621e1f8c36c-495a-93fc-0c247a3e6e5f0"));
    EXPECT_NE(Uuid::random(), Uuid::random());
}

TEST(Date, WritesAndStrictlyReadsIso8601) {
    // The fraction is dropped, not rounded: 30.75 seconds prints as 30.
    EXPECT_EQ(Date{1740816930.75}.iso8601(), "2025-03-01T08:15:30Z");
    // Before 1970 the fraction counts up from the earlier second: -0.25 is second -1 plus 750
    // milliseconds.
    EXPECT_EQ(Date{-0.25}.iso8601WithMilliseconds(), "1969-12-31T23:59:59.750Z");
    // A date too large for a four-digit year is held at the last second of year 9999.
    EXPECT_EQ(Date{1e300}.iso8601(), "9999-12-31T23:59:59Z");
    // The offset is subtracted to reach UTC: 09:45:30.5 less 1:30 is 08:15:30.5.
    EXPECT_EQ(Date::parseIso8601("2025-03-01T09:45:30.5+01:30"), Date{1740816930.5});
    for (const char* text : {"2025-02-29T00:00:00Z", "2025-03-01T24:00:00Z", "2025-03-01T08:15:30", "2025-03-01",
                             "2025-03-01T08:15:30Z\n"}) {
        EXPECT_FALSE(Date::parseIso8601(text)) << text;
    }
}

TEST(UrlParts, KeepsEveryPartAsWritten) {
    // Only the first "?" and the first "#" divide the URL, so later ones stay in the query and the
    // fragment. Neither letter case nor percent escapes are changed.
    EXPECT_EQ(UrlParts::parse("HTTPS://me@Example.COM:8080/a%20b?q=%41?#x#y"),
              (UrlParts{"HTTPS", "me", "Example.COM", "8080", "/a%20b", "q=%41?", "x#y"}));
    EXPECT_EQ(UrlParts::parse("http://[::1]:80")->host, "::1");
    // A colon after a slash belongs to the path, so "example.com/a" is not taken for a scheme.
    EXPECT_FALSE(UrlParts::parse("example.com/a:b")->scheme);
    for (const char* text : {"", "1x://a", "http://a b/", "http://a:port", "http://[::1"}) {
        EXPECT_FALSE(UrlParts::parse(text)) << text;
    }
}

TEST(UrlParts, FileUrlsNameOnlyLocalPaths) {
    const std::string path = "/tmp/a b#1?%é\n";
    EXPECT_EQ(UrlParts::parse(fileUrl(path))->localFilePath(), path);
    // Each URL parses, but none names a local path: one has a host, one an encoded NUL, one a
    // relative path and one another scheme.
    for (const char* url : {"file://server/a", "file:///a%00b", "file:a", "https:///a"}) {
        EXPECT_FALSE(UrlParts::parse(url)->localFilePath()) << url;
    }
}

TEST(FilePath, KeepsItsBytesShowsUTF8AndIsStoredAsText) {
    struct Case {
        std::string bytes;
        std::string stored;
        std::string shown;
    };
    const Case cases[] = {
        {"/tmp/a b/na\xC3\xAFve 100%.txt", "/tmp/a b/na\xC3\xAFve 100%.txt", "/tmp/a b/na\xC3\xAFve 100%.txt"},
        {"/tmp/old caf\xEF\xBF\xBD.txt", "/tmp/old caf\xEF\xBF\xBD.txt", "/tmp/old caf\xEF\xBF\xBD.txt"},
        {"/tmp/caf\xE9.txt", "file:///tmp/caf%E9.txt", "/tmp/caf\xEF\xBF\xBD.txt"},
        {"/tmp/\xFF%E9\n\xC3", "file:///tmp/%FF%25E9%0A%C3", "/tmp/\xEF\xBF\xBD%E9\n\xEF\xBF\xBD"},
        {"file:notes", "file://file:notes", "file:notes"},
        {"caf\xE9", "file://caf%E9", "caf\xEF\xBF\xBD"},
    };
    for (const auto& [bytes, stored, shown] : cases) {
        const std::optional<FilePath> path = FilePath::fromBytes(bytes);
        ASSERT_TRUE(path) << bytes;
        EXPECT_EQ(path->bytes(), bytes);
        EXPECT_EQ(path->storedText(), stored) << bytes;
        EXPECT_EQ(path->displayText(), shown) << bytes;
        EXPECT_EQ(FilePath::fromStoredText(stored), path) << stored;
    }

    // No file name holds a NUL, however it comes.
    using namespace std::string_literals;
    EXPECT_EQ(FilePath::fromBytes("/tmp/a\0b"s), std::nullopt);
    EXPECT_EQ(FilePath::fromStoredText("file:///tmp/a%00b"), std::nullopt);
    // An entry that cannot be read is left out without losing the others, and the order is kept.
    EXPECT_THAT(pathsFromStoredTexts({"/a", "file:///b%00", "file:///c%FF"}),
                testing::ElementsAre(FilePath("/a"), FilePath("/c\xFF")));
    EXPECT_THROW(FilePath("/tmp/a\0b"s), std::invalid_argument);
}

TEST(Json, WritesSortedKeysEscapedSlashesAndWholeNumbers) {
    // The keys are given out of order, and the string ends in a byte that is not UTF-8, which is
    // written as U+FFFD instead of failing the whole document.
    const Json value{{"b", {20.0, 0.1, nullptr}}, {"a", "x/\n\x01\xFF"}, {"c", Json::array()}};
    EXPECT_EQ(writeJson(value), "{\"a\":\"x\\/\\n\\u0001\uFFFD\",\"b\":[20,0.1,null],\"c\":[]}");
    EXPECT_EQ(writeJson(Json{{"a", {1}}}, JsonStyle::pretty), "{\n  \"a\" : [\n    1\n  ]\n}");
    EXPECT_THROW(writeJson(Json(std::nan(""))), JsonError);
}

TEST(Json, RefusesWhatTheLibraryWouldLetThrough) {
    // In turn: text after a NUL, a trailing comma, a string that is not UTF-8, and arrays nested
    // 600 deep.
    for (const std::string& document :
         {"{}\0x"s, "[1,]"s, "\"\xFF\""s, std::string(600, '[') + std::string(600, ']')}) {
        EXPECT_THROW(parseJson(document), JsonError);
    }
    // 9223372036854775808 is one more than the largest signed 64-bit integer, so it must throw and
    // not wrap around. 3.0 counts as an integer because it has no fraction.
    const Json value = parseJson(R"({"whole": 3.0, "half": 3.5, "huge": 9223372036854775808, "none": null})");
    const JsonReader reader(value);
    EXPECT_EQ(reader.member("whole").integer(), 3);
    EXPECT_THROW(reader.member("half").integer(), JsonError);
    EXPECT_THROW(reader.member("huge").integer(), JsonError);
    EXPECT_THROW(reader.member("whole").boolean(), JsonError);
    // A null member counts as absent: member() throws, while optionalMember() comes back empty.
    EXPECT_THROW(reader.member("none"), JsonError);
    EXPECT_FALSE(reader.optionalMember("none"));
}

TEST(Log, KeepsABoundedNumberOfBoundedMessages) {
    Logger("test").error("count ", 12, std::string(2000, 'x'));
    const LogEntry entry = LogStore::shared().entries().back();
    EXPECT_THAT(entry.message, testing::StartsWith("count 12x"));
    EXPECT_EQ(entry.message.size(), Logger::kMaxMessageBytes);

    LogStore store;
    // The loop appends one entry more than fits, numbered from 0, so "0" is dropped and "1"
    // becomes the oldest.
    for (std::size_t i = 0; i <= LogStore::kCapacity; ++i) store.append({.message = std::to_string(i)});
    EXPECT_EQ(store.entries().front().message, "1");
}

TEST(Log, WritesOutsideTextOnItsOwnLineWithItsControlsEscaped) {
    const struct {
        std::string_view outside, logged;
    } cases[] = {
        {"photo.png\nquellio [backup] Imported", "photo.png\\nquellio [backup] Imported"},
        {"a\r\tb", "a\\r\\tb"},
        {"\x1b[2Khidden\x7f", "\\x1b[2Khidden\\x7f"},
        {"next\u0085line", "next\\u0085line"},
        // A backslash of the name itself is doubled, so that every escape reads as one.
        {"Zoë — 写真\\n", "Zoë — 写真\\\\n"},
        {"C:\\x1b", "C:\\\\x1b"},
        // Nothing turns the rest of the line around or breaks it in a viewer.
        {"evil\u202Egnp.exe", "evil\\u202egnp.exe"},
        {"a\u2066b\u2069c\u202Ad\u202Be\u202Cf\u202Dg", "a\\u2066b\\u2069c\\u202ad\\u202be\\u202cf\\u202dg"},
        {"one\u2028two\u2029three", "one\\u2028two\\u2029three"},
        // Bytes that are not UTF-8 show as themselves, apart from a replacement character that was there.
        {"caf\xE9.png \xE2\x82 \uFFFD", "caf\\xe9.png \\xe2\\x82 \uFFFD"},
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"שלום, مرحبا", "שלום, مرحبا"},
    };
    for (const auto& [outside, logged] : cases) {
        Logger("test").notice("Import failed: ", outside);
        const std::string message = LogStore::shared().entries().back().message;
        EXPECT_EQ(message, text::concat("Import failed: ", logged)) << outside;
        // Even input with broken bytes must give a valid UTF-8 message, since those bytes are
        // spelled out as ASCII escapes such as \xe9.
        EXPECT_TRUE(text::isValidUtf8(message)) << outside;
        EXPECT_EQ(text::withControlsEscaped(outside), logged) << outside;
    }
}

}  // namespace
}  // namespace quellio
