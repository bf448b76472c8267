/*
 * Checks how clips become files for other applications: first the naming, which needs no disk,
 * then the exporter working in a temporary folder. Each export gets a folder of its own below the
 * root, so two files can both be called a.png. Age and pruning depend on a clock that the tests
 * set by hand, so none of them has to wait.
 */
#include <gmock/gmock.h>

#include "Support/Core/TemporaryFolder.h"
#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelServices/Paste/ClipFileExporter.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Members are initialized in the order they are declared, and the exporter takes the root, so it
// comes last. Its clock reads `now` at each call, so assigning to `now` moves the exporter's time.
class ClipFileExporterTest : public testing::Test {
protected:
    static constexpr double kMaxAge = 100;
    static constexpr double kPruneInterval = 10;

    TemporaryFolder folder;
    const fs::path root = folder / "Exports";
    Date now{5000};
    ClipFileExporter exporter{root, kMaxAge, kPruneInterval, [this] { return now; }};
};

TEST(ClipFileNames, AnyNameBecomesOneVisibleComponent) {
    const std::string flag = "\U0001F1E8\U0001F1ED";
    const std::string latin1 = "\xE9";  // no UTF-8, yet a file name
    // 196 bytes, which with ".png" make exactly the 200 that a name may have.
    const std::string kept = std::string(195, 'a') + latin1;
    // Lengths count bytes: 300 letters are cut to 196 so that ".png" still fits in 200. A
    // 17-letter ending is not kept as an extension, so that name is simply cut after 200 bytes.
    // The flag is two code points of four bytes each; only one would fit, so both go rather than
    // leave half a flag. Bytes that are no UTF-8 pass unchanged. The first name needs its s
    // suffix, or the string would end at the zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"../a/b:c\0.png"s, "-a-b-c.png"},
        {" ... ", "Clip"},
        {".hidden.png", "hidden.png"},
        {std::string(300, 'a') + ".png", std::string(196, 'a') + ".png"},
        {std::string(190, 'a') + "." + std::string(17, 'b'), std::string(190, 'a') + "." + std::string(9, 'b')},
        {std::string(192, 'a') + flag + ".png", std::string(192, 'a') + ".png"},
        {" caf" + latin1 + "\xFF.png", "caf" + latin1 + "\xFF.png"},
        {kept + latin1 + ".png", kept + ".png"}};
    for (const auto& [name, safe] : cases) EXPECT_EQ(ClipFileExporter::safeFileName(name), safe);
}

TEST(ClipFileNames, AnImageIsNamedByItsTitleItsFileOrItsDate) {
    EXPECT_EQ(ClipFileExporter::suggestedImageName({.filePaths = {"/a/b.jpg"}, .customTitle = " Plan "}), "Plan.png");
    EXPECT_EQ(ClipFileExporter::suggestedImageName({.filePaths = {"/a/b.jpg"}, .customTitle = " "}), "b.png");
    EXPECT_EQ(ClipFileExporter::suggestedImageName({.filePaths = {"/a/caf\xE9.jpg"}}), "caf\xE9.png");
    // The date is written in local time, so day, hour and minute depend on the machine's time
    // zone; only the seconds are certain.
    EXPECT_THAT(ClipFileExporter::suggestedImageName({.createdAt = *Date::parseIso8601("2024-03-15T12:00:07Z")}),
                testing::MatchesRegex(R"(Image 2024-03-1. at ..\...\.07\.png)"));
}

TEST_F(ClipFileExporterTest, ExportsArePrivateCopies) {
    fs::create_directory(root);
    // The root is opened up to everyone first, to show that an export also narrows a folder that
    // already exists, not just one it creates.
    fs::permissions(root, fs::perms::all);
    const fs::path file = exporter.exportFile(writeFile(folder / "source", "pixels"), "a.png");
    EXPECT_EQ(readFile(file), "pixels");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(root).permissions(), fs::perms::owner_all);
}

TEST_F(ClipFileExporterTest, LinksAreRefused) {
    fs::create_symlink(writeFile(folder / "source", "pixels"), folder / "link");
    for (const fs::path& source : {folder / "link", folder.path(), folder / "missing"}) {
        EXPECT_THROW(exporter.exportFile(source, "a.png"), std::runtime_error) << source;
    }
    // A refused source must leave nothing behind, not even the root folder.
    EXPECT_FALSE(fs::exists(root));

    fs::create_directory(folder / "elsewhere");
    // Here the root itself is a link. Following it would put the export into a folder chosen by
    // someone else.
    fs::create_directory_symlink(folder / "elsewhere", root);
    EXPECT_THROW(exporter.exportData("pixels", "a.png"), std::runtime_error);
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
}

// At 5100 the first export is exactly 100 old, which is not yet too old. At 5101 it is, but the
// export at 5100 has just pruned and the interval of 10 is not over, so only the forced call
// removes it.
TEST_F(ClipFileExporterTest, OldExportsArePrunedNowAndThen) {
    const fs::path old = exporter.exportData("old", "a.png");
    now = now + kMaxAge;
    const fs::path recent = exporter.exportData("recent", "a.png");
    EXPECT_TRUE(fs::exists(old));

    now = now + 1;
    EXPECT_FALSE(exporter.pruneExpiredExports());
    EXPECT_TRUE(fs::exists(old));
    EXPECT_TRUE(exporter.pruneExpiredExports(std::nullopt, true));
    EXPECT_FALSE(fs::exists(old.parent_path()));
    EXPECT_TRUE(fs::exists(recent));
    // The time given lies before the last pruning, as after a clock was set back. That counts as
    // due; otherwise pruning would pause until the clock had caught up.
    EXPECT_TRUE(exporter.pruneExpiredExports(now - 1));
}

// Only a real directory named with a number, a dash and a UUID counts as an export. The others
// each miss one point: a plain file, a link, no UUID, a name in its place, no number, a sign, a
// letter among the digits, and a number of thirty digits.
TEST_F(ClipFileExporterTest, PurgingRemovesOnlyOurOwnFolders) {
    const fs::path exported = exporter.exportData("pixels", "a.png");
    const std::string uuid = Uuid::random().string();
    writeFile(folder / "elsewhere/file", "");
    fs::create_directory_symlink(folder / "elsewhere", root / ("2-" + uuid));
    std::vector<fs::path> others = {writeFile(root / ("1-" + uuid), ""), root / ("2-" + uuid) / "file"};
    for (const std::string& name :
         {"3"s, "4-name"s, "-" + uuid, "+5-" + uuid, "6x-" + uuid, std::string(30, '7') + "-" + uuid}) {
        others.push_back(writeFile(root / name / "file", ""));
    }

    exporter.purgeAllExports();
    EXPECT_FALSE(fs::exists(exported.parent_path()));
    for (const fs::path& other : others) EXPECT_TRUE(fs::exists(other)) << other;
}

}  // namespace
}  // namespace quellio
