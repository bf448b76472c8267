/*
 * Checks how StringCatalog finds a text across its JSON files, picks the plural form for a count
 * and fills placeholders.
 */
#include <gtest/gtest.h>

#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Localization/StringCatalog.h"

namespace quellio {
namespace {

TEST(StringCatalog, FallsBackFromRegionToLanguageToEnglishToTheKey) {
    const TemporaryFolder folder;
    writeFile(folder / "en.json", R"({"a": "en a", "b": "en b", "c": "en c"})");
    writeFile(folder / "pt.json", R"({"a": "pt a", "b": "pt b"})");
    writeFile(folder / "pt_BR.json", R"({"a": "BR a"})");
    // A file that does not parse is passed over, so de_DE ends at the English text.
    writeFile(folder / "de.json", "not JSON");
    const StringCatalog catalog(folder.path());

    const struct {
        const char *locale, *key, *text;
    } cases[] = {{"pt_BR", "a", "BR a"}, {"pt_BR", "b", "pt b"}, {"pt_BR", "c", "en c"},
                 {"pt_PT", "a", "pt a"}, {"de_DE", "a", "en a"}, {"en", "d %lld", "d %lld"}};
    for (const auto& [locale, key, text] : cases) EXPECT_EQ(catalog.format(key, {locale}), text);
}

TEST(StringCatalog, ChoosesPluralsByTheRulesOfTheLanguageThatHasTheText) {
    const TemporaryFolder folder;
    writeFile(folder / "en.json", R"({"n": {"one": "clip", "other": "clips"}})");
    writeFile(folder / "pl.json", R"({"n": {"one": "klip", "few": "klipy", "other": "klipów"}})");
    const StringCatalog catalog(folder.path());

    // French itself would use the singular for 0, but with no fr file the English text comes with
    // the English rule. Polish puts 5 in a category that pl.json lacks, so "other" serves.
    const struct {
        const char* locale;
        int count;
        const char* text;
    } cases[] = {{"en", 1, "clip"}, {"en", 0, "clips"}, {"pl", 22, "klipy"}, {"pl", 5, "klipów"}, {"fr", 0, "clips"}};
    for (const auto& [locale, count, text] : cases) EXPECT_EQ(catalog.format("n", {locale}, count), text);
}

TEST(StringCatalog, FillsPlaceholdersWithoutScanningTheArguments) {
    // The first argument looks like placeholders itself and must come out unchanged.
    EXPECT_EQ(StringCatalog::fill("%@ and %lld", {"%@ %2$@", "7"}), "%@ %2$@ and 7");
    EXPECT_EQ(StringCatalog::fill("%2$@, %1$@", {"a", "b"}), "b, a");
    // A percent sign that starts no placeholder stays, and a placeholder without an argument
    // becomes empty.
    EXPECT_EQ(StringCatalog::fill("100% of %@%@ %", {"it"}), "100% of it %");
}

}  // namespace
}  // namespace quellio
