#include <gmock/gmock.h>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/Presentation/SmartClipTitle.h"

namespace quellio {
namespace {

using OptionalText = std::optional<std::string>;

TEST(Titles, SayTheBestThatAClipOffers) {
    const std::string shot = "/pictures/Screenshot 2024-01-05 at 3.41.07 PM.png";
    const struct {
        ClipItem clip;
        std::string title, header, summary;
        bool isFileName = false;
    } cases[] = {
        {{.plainText = "👨‍👩‍👧", .customTitle = " ", .sourceAppName = " Notes"},
         "Text",
         "Notes",
         "1 character"},
        {{.kind = ClipKind::richText, .customTitle = " Mine\n", .sourceAppName = "Notes"},
         "Mine",
         "Mine",
         "0 characters"},
        {{.kind = ClipKind::link, .urlString = "https://Ex%41mple.com/a"},
         "Ex%41mple.com",
         "Ex%41mple.com",
         "Ex%41mple.com"},
        {{.kind = ClipKind::link, .plainText = "https://example.com"}, "Link", "Link", "example.com"},
        {{.kind = ClipKind::link, .urlString = "//ann@[::1]:8080?next=//other.example/x#top"}, "::1", "::1", "::1"},
        {{.kind = ClipKind::link, .urlString = "mailto:ann?cc=//other.example/x"}, "Link", "Link", "Link"},
        {{.kind = ClipKind::link, .urlString = "https:example.com/a//b"}, "Link", "Link", "Link"},
        {{.kind = ClipKind::link, .urlString = "web site://example.com"}, "Link", "Link", "Link"},
        {{.kind = ClipKind::file, .filePaths = {"/tmp/a/", "/b", "/c"}}, "a +2", "a +2", "3 files", true},
        {{.kind = ClipKind::file}, "File", "File", "0 files"},
        {{.kind = ClipKind::color, .hexColor = "#FF8000"}, "#FF8000", "#FF8000", "RGB 255, 128, 0"},
        {{.kind = ClipKind::color}, "Color", "Color", "Hex color"},
        {{.kind = ClipKind::image, .imageSize = PixelSize{4, 3}}, "Image (4 × 3)", "Image (4 × 3)", "4 × 3"},
        {{.kind = ClipKind::image, .filePaths = {"/cat.png"}, .ocrText = "A report"},
         "cat.png",
         "cat.png",
         "Image · OCR",
         true},
        {{.kind = ClipKind::image, .filePaths = {shot}, .ocrText = "A report"}, "A report", "A report", "Image · OCR"},
        {{.kind = ClipKind::image, .filePaths = {shot}, .ocrText = "OK"},
         "Screenshot 2024-01-05 at 3.41.07 PM.png",
         "Screenshot · 3:41 PM",
         "Image · OCR",
         true},
        {{.kind = ClipKind::image, .customTitle = "IMG_1"}, "IMG_1", "IMG_1", "Image"},
    };
    for (const auto& [clip, title, header, summary, isFileName] : cases) {
        SCOPED_TRACE(title);
        EXPECT_EQ(clip.displayTitle(), title);
        EXPECT_EQ(SmartClipTitle::cardHeaderTitle(clip), header);
        EXPECT_EQ(clip.metadataSummary(), summary);
        EXPECT_EQ(clip.usesFilenameAsDisplayTitle(), isFileName);
    }
}

TEST(Titles, SpeakTheHeadOfAText) {
    const std::string ninety(90, 'a');
    EXPECT_EQ(SmartClipTitle::accessibilityTitle({.plainText = ninety}), ninety);
    EXPECT_EQ(SmartClipTitle::accessibilityTitle({.plainText = ninety + "b"}), ninety + "…");
    EXPECT_EQ(SmartClipTitle::accessibilityTitle({.plainText = ninety + " and much more"}), ninety + "…");
    EXPECT_EQ(SmartClipTitle::accessibilityTitle({.plainText = " \n"}), "Text");
}

TEST(Titles, MakeScreenshotNamesFriendly) {
    const std::pair<const char*, OptionalText> cases[] = {
        {"/a/CleanShot 2024-01-05 at 10.32.11@2x.png", "CleanShot · 10:32"},
        {"Screen Shot 2019-05-02 at 9.15.03\u202Fam.png", "Screenshot · 9:15 AM"},
        {"Screenshot 2024-01-05 at 3.41.07 PM", "Screenshot · 3:41 PM"},
        {"Screenshot from 2024-01-05 10-32-11.png", "Screenshot · 10:32"},
        {"Screenshot_20240105_103211.png", "Screenshot · 10:32"},
        {"IMG_20240105_103211.JPG", "Photo"},
        {"scr-42.png", "Screenshot"},
        {"screenshot.png", std::nullopt},
        {"Screenshot from Ann.png", std::nullopt},
        {"Screenshots 2024.png", std::nullopt},
        {"Screenshot", std::nullopt},
        {"img_", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, title] : cases) EXPECT_EQ(SmartClipTitle::friendlyScreenshotTitle(name), title) << name;
}

TEST(Titles, DescribeAFolderInAFewWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ann/notes.txt", "Home"},
        {"/home/ann/Desktop/folder/", "Desktop"},
        {"/home/ann/Documents/Reports/q1.pdf", "Documents · Reports"},
        {"/home/ann/Documents/a/b/c/x.txt", "Documents / … / c"},
        {"/home/ann/Projects/x.c", "~/Projects"},
        {"/home/ann/Projects/app/src/main.c", "~/…/app/src"},
        {"/home/anna/Desktop/a.png", "anna/Desktop"},
        {"/home/ann/Caches/tool/y.png", "Temporary Folder"},
        {"/tmp/z.png", "Temporary Folder"},
        {"/tmpfs/z.png", "tmpfs"},
        {"/x.txt", "/"},
    };
    for (const auto& [path, subtitle] : cases) {
        EXPECT_EQ(SmartClipTitle::humanDirectorySubtitle(path, "/home/ann/"), subtitle) << path;
    }
}

TEST(RecognizedText, LosesTheNoiseAtItsHeadOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"Browser File Edit View History Window Help 10:42 ⌘ Q 80% A quarterly report", "A quarterly report"},
        {"File Edit View\r\n\r\n Quarterly report \rFile Edit View", "Quarterly report\nFile Edit View"},
        {"Wed 10:42 AM\nCPU 12% RAM 8 GB\n• —\nMeeting at 10 am", "Meeting at 10 am"},
        {"a b c d e f g h i j k l m n o p File Edit View Quarterly report", ""},
    };
    for (const auto& [text, cleaned] : cases) EXPECT_EQ(SmartClipTitle::stripMenuBarNoise(text), cleaned);
}

TEST(RecognizedText, GivesItsFirstMeaningfulLineAsHeadline) {
    const struct {
        const char* text;
        int maxLength;
        OptionalText headline;
    } cases[] = {
        {"File Edit View\n• Quarterly \t report —", 56, "Quarterly report"},
        {"Cancel\nHi\nHey", 56, "Hey"},
        {"Cancel\nOK", 56, std::nullopt},
        {"Quarterly report", 0, std::nullopt},
        {"Quarterly planning · Team notes", 56, "Quarterly planning"},
        {"Q1 plan · Docs", 14, "Q1 plan · Docs"},
        {"Twelve chars, and then more", 16, "Twelve chars"},
        {"Eleven char überlongword", 20, "Eleven char überlong"},
        {"Fourteen chars unbelievablylongword", 30, "Fourteen chars unbelievablylon"},
    };
    for (const auto& [text, maxLength, headline] : cases)
        EXPECT_EQ(SmartClipTitle::headline(text, maxLength), headline);
}

}  // namespace
}  // namespace quellio
