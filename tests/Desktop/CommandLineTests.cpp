/*
 * Runs the built executable as a person would from a shell and compares its exit status, output
 * and error text. The runs go through runQuellio, apart from one that needs another working
 * folder, and use a temporary home, so that a test can also check that no store was created.
 * Taking the display away shows which answers come before the program needs one. Two tests run a
 * copy of the executable in a made-up installation, to see what it does when its resources are
 * missing or empty.
 */
#include <gmock/gmock.h>

#include "Desktop/RunningQuellio.h"

namespace quellio {
namespace {

namespace fs = std::filesystem;
using testing::StartsWith;

// One refused launch. The errors field holds the end that the error output must have, not all of
// it.
struct Case {
    std::vector<std::string> arguments;
    bool hasDisplay;
    int status;
    std::string errors;
};

// Runs the program with the home's environment and waits for its result. Another program path
// serves the tests that start a copied executable, which looks for its resources beside its own
// folder.
CommandResult runQuellio(const QuellioHome& home, std::vector<std::string> arguments, bool hasDisplay = true,
                         fs::path program = builtProgram("quellio")) {
    arguments.insert(arguments.begin(), program.string());
    auto environment = home.environment();
    // Changes only the copy that goes to the child, so the display of the test itself stays as it
    // is.
    if (!hasDisplay) environment["DISPLAY"] = std::nullopt;
    return runCommand(arguments, {.environment = environment});
}

TEST(CommandLine, RefusalsEndAtOnceWithTheirStatusAndText) {
    const QuellioHome home;
    const std::string refused = "Quellio release builds do not expose developer CLI flag ";
    const std::string needsStore =
        "Quellio refuses --smoke-test or --demo-seed without an explicit --demo-store <path>\n";
    const std::string notes = writeFile(home.folder / "notes.txt", "a shopping list\n");
    // The same content as the file above under the backup extension: the first is refused for its
    // name, this one for what is in it.
    const std::string text = writeFile(home.folder / "notes.quelliobackup", "a shopping list\n");
    const std::string missing = home.folder / "Gone.quelliobackup";
    const std::string cannotOpen = "Quellio cannot open ";
    // Bad arguments give status 2 and are refused without a display; a missing store or display
    // gives status 1. Control characters of an unknown flag are printed as escapes, so
    // "-x\x1b[2J\n" cannot act on the terminal. Of two developer flags the one given first is
    // named, and an empty value for --demo-store counts as no store.
    const Case cases[] = {
        {{"--show-on-lanch"}, false, 2, "Quellio does not know the flag --show-on-lanch; see quellio --help\n"},
        {{"--show-on-launch", "-x\x1b[2J\n"},
         false,
         2,
         "Quellio does not know the flag -x\\x1b[2J\\n; see quellio --help\n"},
        {{"--demo-store"}, false, 2, "Quellio needs a value after --demo-store; see quellio --help\n"},
        {{notes}, false, 2, cannotOpen + notes + ": only an encrypted backup (a .quelliobackup file) can be opened\n"},
        {{"--demo-store", "store", text}, false, 2, cannotOpen + text + ": it is not an encrypted Quellio backup\n"},
        {{missing}, false, 2, cannotOpen + missing + ": there is no such file\n"},
        {{"--capture-screenshots"}, false, 2, refused + "--capture-screenshots.\n"},
        {{"--show-on-launch", "--import-paste-pins", "--capture-screenshots"},
         false,
         2,
         refused + "--import-paste-pins.\n"},
        {{"--smoke-test"}, true, 1, needsStore},
        {{"--demo-seed"}, true, 1, needsStore},
        {{"--smoke-test", "--demo-store", ""}, true, 1, needsStore},
        {{"--smoke-test", "--demo-store", "store"},
         false,
         1,
         "Quellio needs an X11 display, but could not connect to one (DISPLAY is \"\").\n"},
    };
    for (const auto& [arguments, hasDisplay, status, errors] : cases) {
        const CommandResult result = runQuellio(home, arguments, hasDisplay);
        EXPECT_EQ(result.status, status) << testing::PrintToString(arguments);
        // Compares the end only, so that other messages may stand before the refusal.
        EXPECT_THAT(result.errors, testing::EndsWith(errors)) << testing::PrintToString(arguments);
    }
    // Checked once after all cases: not one of the refused launches may have created the store.
    EXPECT_FALSE(fs::exists(home.storeFolder()));
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplayAndStartNothing) {
    const QuellioHome home;
    CommandResult result = runQuellio(home, {"--help"}, false);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(result.output, StartsWith("Usage: quellio [FLAG]... [BACKUP]...\n"));
    for (const char* flag : {"--help", "--version", "--show-on-launch", "--demo-store DIR", "--demo-seed",
                             "--smoke-test", "--generate-icon DIR"}) {
        // A flag stands on a line of its own, indented by two spaces, with at least two more
        // before its description, which starts with a small letter.
        EXPECT_THAT(result.output, testing::ContainsRegex(std::string("\n  ") + flag + "  +[a-z]")) << flag;
    }
    for (const char* flag : {"--capture-screenshots", "--import-paste-pins"}) {
        EXPECT_THAT(result.output, testing::ContainsRegex(std::string("\n  ") + flag +
                                                          " +a developer flag: refused by release builds"));
    }
    // Help wins over what would start the program or refuse it.
    EXPECT_EQ(runQuellio(home, {"--smoke-test", "--help", "--capture-screenshots"}, false).output, result.output);

    result = runQuellio(home, {"--version"}, false);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(result.output, testing::MatchesRegex("Quellio [0-9]+\\.[0-9]+\\.[0-9]+ \\(Build [0-9]+\\)\n"));
    // Nothing may be written to the error output, not even a warning about the missing display.
    EXPECT_EQ(result.errors, "");
    EXPECT_FALSE(fs::exists(home.storeFolder()));
}

TEST(CommandLine, TheIconSetIsWrittenWithoutADisplayAndBeforeAnyRefusal) {
    const QuellioHome home;
    const fs::path icons = home.folder / "deep" / "icons";
    // Neither "deep" nor "icons" exists yet, so the parent folders must be created too. The
    // developer flag behind the folder would refuse the launch if it were looked at first.
    CommandResult result = runQuellio(home, {"--generate-icon", icons.string(), "--import-paste-pins"}, false);
    EXPECT_EQ(result.status, 0) << result.errors;
    // Counting the entries catches a stray file as well as a missing size.
    EXPECT_EQ(std::distance(fs::directory_iterator(icons), fs::directory_iterator()), 10);
    EXPECT_TRUE(fs::exists(icons / "icon_512x512@2x.png"));

    // The next argument is the folder, whatever it looks like, and a relative one is found from where we are.
    result = runCommand(
        {"env", "-C", home.folder.path().string(), builtProgram("quellio").string(), "--generate-icon", "--smoke-test"},
        {.environment = {{"DISPLAY", std::nullopt}}});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_TRUE(fs::exists(home.folder / "--smoke-test" / "icon_16x16.png"));

    // A file stands where a parent folder is needed, so the folder for the icons cannot be
    // created.
    writeFile(home.folder / "a file", "");
    result = runQuellio(home, {"--generate-icon", (home.folder / "a file" / "icons").string()}, false);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, StartsWith("Failed to write iconset: "));
}

TEST(CommandLine, TheSmokeTestChecksTheStoreAndTheTextsAndQuits) {
    const QuellioHome home;
    const fs::path store = home.folder / "demo";
    // "--generate-icon" as the last argument is ignored.
    CommandResult result = runQuellio(home, {"--smoke-test", "--demo-store", store.string(), "--generate-icon"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "Quellio smoke test OK: 0 items, 0 pinboards (l10n=Quellio Ready)\n");

    // The second launch finds the examples already there. Seeding must not add them again, so it
    // reports 9 items both times and not 18.
    for (int launch = 0; launch < 2; ++launch) {
        result = runQuellio(home, {"--smoke-test", "--demo-store", store.string(), "--demo-seed"});
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.output, "Quellio smoke test OK: 9 items, 3 pinboards (l10n=Quellio Ready)\n") << launch;
    }
    // The write-ahead log may remain, but only empty: content in it would mean that the program
    // quit without moving its changes into the database file.
    EXPECT_FALSE(fs::exists(store / "quellio.sqlite-wal") && fs::file_size(store / "quellio.sqlite-wal") > 0);

    writeFile(store / "quellio.sqlite",
              "not a database, and longer than a header of one hundred bytes: " + std::string(200, 'x'));
    // The log and its index belong to the database that was overwritten, so they go too, and the
    // damaged file is judged alone.
    fs::remove(store / "quellio.sqlite-wal");
    fs::remove(store / "quellio.sqlite-shm");
    result = runQuellio(home, {"--smoke-test", "--demo-store", store.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, testing::HasSubstr("Quellio smoke test failed: "));
    // The smoke test only reports the damaged store and does not move it aside.
    EXPECT_FALSE(fs::exists(store / "Quarantine"));
}

// A copied executable, or an installation that lost a part, says what it lacks instead of ending on a signal.
TEST(CommandLine, AProgramWithoutItsResourcesNamesWhatIsMissing) {
    const QuellioHome home;
    const fs::path installation = home.folder / "installation";
    const fs::path resources = installation / "share" / "quellio";
    const fs::path bundle = resources / "Quellio_TovrelUI.bundle";
    fs::create_directories(installation / "bin");
    fs::copy_file(builtProgram("quellio"), installation / "bin" / "quellio");
    // Goes from the outermost part inwards. Each round creates just the parent of what is missing:
    // first "share", then "quellio" in it, then the bundle. The message must therefore name the
    // first part that is lacking, not always the same file.
    for (const fs::path& missing : {resources, bundle, bundle / "en.json"}) {
        if (!exists(missing.parent_path())) fs::create_directories(missing.parent_path());
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--show-on-launch"}}) {
            const CommandResult result = runQuellio(home, arguments, true, installation / "bin" / "quellio");
            EXPECT_EQ(result.status, 1) << missing;
            // Here the whole error output is compared, so nothing else may be printed beside the
            // message.
            EXPECT_EQ(result.errors,
                      "Quellio cannot start without its resources: " + missing.string() + " is missing\n");
        }
    }
    EXPECT_EQ(runQuellio(home, {"--version"}, false, installation / "bin" / "quellio").status, 0)
        << "what needs no texts still works";
    EXPECT_FALSE(fs::exists(home.storeFolder()));
}

TEST(CommandLine, ASmokeTestWithoutItsTextsNamesWhatItGot) {
    const QuellioHome home;
    const fs::path installation = home.folder / "installation";
    fs::create_directories(installation / "bin");
    fs::copy_file(builtProgram("quellio"), installation / "bin" / "quellio");
    // The file exists, so the check for missing resources passes, but it holds no texts.
    writeFile(installation / "share" / "quellio" / "Quellio_TovrelUI.bundle" / "en.json", "{}");

    const CommandResult result = runQuellio(home, {"--smoke-test", "--demo-store", (home.folder / "demo").string()},
                                            true, installation / "bin" / "quellio");
    EXPECT_EQ(result.status, 1);
    // Without a text the lookup gives back its key, and the message shows these keys, with the
    // numbers 1, 2 and 0 that were put in.
    EXPECT_THAT(
        result.errors,
        testing::EndsWith("Quellio smoke test localization failed: title=l10n.readyTitle singular=l10n.itemCount "
                          "1 plural=l10n.itemCount 2 count=l10n.itemCount 0\n"));
}

}  // namespace
}  // namespace quellio
