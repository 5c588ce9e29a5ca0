/*
 * Runs the built program through the shell, one command line after another, and compares its exit
 * status, its two output streams and the file it makes with the texts the program's own headers
 * provide. Each test gets a scratch folder that furnish fills, and it does so by running the
 * program itself, so the document the cases open is one the program saved. runIn sends both
 * streams into files in that folder and reads them back once the run has ended. A table of cases
 * drives one parameterized test, and a second test checks that refused command lines leave no file
 * behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/case_names.h"
#include "tests/support/replay_script.h"
#include "tests/support/scratch_directory.h"
#include "texts/texts.h"

// The program's command line as a person types it: build/vorlane run in a folder that holds a
// document, a folder, a pipe and a link to nothing, with no display (no case may open a window).
namespace {

struct Ran {
    // Stays below zero for a run that did not exit by itself, for example one ended by a signal,
    // so it matches no expected status.
    int status = -1;
    std::string out;
    std::string err;
};

Ran runIn(const ScratchDirectory& folder, const std::string& arguments) {
    // The arguments are left unquoted on purpose: the shell splits them into words, and a case can
    // pass an empty word by writing ''. The redirections come after the cd, so the two text files
    // land in the scratch folder.
    const std::string command = "cd '" + folder.path() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY '" + VORLANE_BINARY_DIR +
                                "/vorlane' " + arguments + " >stdout.txt 2>stderr.txt";
    // std::system returns a wait status, not the exit code. On Linux an exit with 2 arrives as
    // 512, which WEXITSTATUS turns back into 2.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(folder.file("stdout.txt")),
            readFile(folder.file("stderr.txt"))};
}

// What is in the folder each case runs in.
void furnish(const ScratchDirectory& folder) {
    // The script paints one cell and saves the artwork, which gives the cases a real art.png.
    std::ofstream(folder.file("paint.txt")) << "tap 100 200\nsave art.png\n";
    // An ASSERT returns from the function it stands in, so furnish has to return void.
    ASSERT_EQ(runIn(folder, "--replay paint.txt").status, 0);
    // A good document whose name reads as an option unless -- comes before it.
    std::filesystem::copy_file(folder.file("art.png"), folder.file("-dash.png"));
    std::ofstream(folder.file("script.txt")) << "tap 100 200\n";
    // The folder and the pipe carry a document's ending, so the name alone does not give away what
    // they are.
    std::filesystem::create_directory(folder.file("folder.png"));
    // Opening a pipe for reading blocks until somebody writes to it, so a run that opened this one
    // without checking first would hang.
    ASSERT_EQ(mkfifo(folder.file("pipe.png").c_str(), 0600), 0);
    // The link is made even though its target does not exist, and the target's name turns up in
    // the expected message.
    std::filesystem::create_symlink("gone.png", folder.file("dangling.png"));
}

// One row of the table: the words after the program's name, and what has to come of them. The
// status decides on which stream `says` is expected.
struct Case {
    const char* name;
    const char* arguments;
    int status;
    // 0: stdout is the usage or the version line (stderr empty); 2: stderr is this problem's
    // line and the usage; 1: stderr is this line alone; 0 with `writes`: nothing on either.
    std::string says;
    // Null means that no file is looked for.
    const char* writes = nullptr;  // a file the run makes
};

class CommandLineTest : public testing::TestWithParam<Case> {};

// The streams are compared whole, so a stray extra line on either one fails the case.
TEST_P(CommandLineTest, ExitsWithItsStatusAndSaysWhy) {
    const Case& c = GetParam();
    ScratchDirectory folder;
    furnish(folder);
    const Ran run = runIn(folder, c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 2) {
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, texts::line(c.says) + std::string(texts::kUsage));
    } else if (c.status == 1) {
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, texts::line(c.says));
    } else {
        EXPECT_EQ(run.out, c.says);
        EXPECT_EQ(run.err, "");
    }
    // The cases that write give an export scale of 8 or none at all and expect the same size, so 8
    // is also what the program uses when nothing is said.
    if (c.writes != nullptr) {
        EXPECT_EQ(pngSize(folder.file(c.writes)), (std::pair{320u, 480u}));
    }
}

using cases::PrintTo;
// Both texts come from the program's own sources, so a reworded usage or a new version needs no
// change in the table.
const std::string kUsage(texts::kUsage);
const std::string kVersion = texts::versionLine(VORLANE_VERSION);

// Some rows mark fine distinctions. A value is missing when the next word is an option, as in
// --scale --replay, yet -1 after --scale counts as a value and is refused as out of range. An
// unknown option is named without its value, so --foo=1 is reported as --foo. Status 2 stands for
// a misused command line, 1 for a document that cannot be opened.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    testing::Values(
        // What people ask for.
        Case{"help", "--help", 0, kUsage}, Case{"h", "-h", 0, kUsage},
        Case{"help_after_others", "art.png --scale 2 --help", 0, kUsage},
        Case{"version", "--version", 0, kVersion},
        // Every option keeps working, its value after a space or after '='; -- ends the options.
        Case{"export", "art.png --export out.png", 0, "", "out.png"},
        Case{"export_with_equals", "--export=out.png art.png", 0, "", "out.png"},
        Case{"export_scale", "--export-scale=8 art.png --export out.png", 0, "", "out.png"},
        Case{"document_after_double_dash", "--export out.png -- -dash.png", 0, "", "out.png"},
        Case{"timelapse", "art.png --timelapse out.png --export-scale 8", 0, "", "out.png"},
        Case{"replay_with_scale", "--scale=2 --replay script.txt", 0, ""},
        // Each misuse is named.
        Case{"unknown_option", "--foo", 2, texts::unknownOption("--foo")},
        Case{"unknown_option_with_value", "art.png --foo=1", 2, texts::unknownOption("--foo")},
        Case{"unknown_short_option", "-x art.png", 2, texts::unknownOption("-x")},
        Case{"dash_document_without_double_dash", "-dash.png --export out.png", 2,
             texts::unknownOption("-dash.png")},
        Case{"scale_without_number", "--scale", 2,
             texts::optionNeeds("--scale", texts::kWindowScaleRange)},
        Case{"scale_before_an_option", "--scale --replay script.txt", 2,
             texts::optionNeeds("--scale", texts::kWindowScaleRange)},
        Case{"scale_too_large", "--scale 9", 2,
             texts::optionTakes("--scale", texts::kWindowScaleRange, "9")},
        Case{"scale_zero", "--scale=0", 2,
             texts::optionTakes("--scale", texts::kWindowScaleRange, "0")},
        Case{"scale_negative", "--scale -1", 2,
             texts::optionTakes("--scale", texts::kWindowScaleRange, "-1")},
        Case{"scale_a_word", "--scale two", 2,
             texts::optionTakes("--scale", texts::kWindowScaleRange, "two")},
        Case{"scale_with_a_tail", "--scale 2x", 2,
             texts::optionTakes("--scale", texts::kWindowScaleRange, "2x")},
        Case{"export_without_file", "art.png --export", 2,
             texts::optionNeeds("--export", texts::kAFileName)},
        Case{"export_with_empty_file", "art.png --export=", 2,
             texts::optionNeeds("--export", texts::kAFileName)},
        Case{"export_before_an_option", "art.png --export --export-scale 2", 2,
             texts::optionNeeds("--export", texts::kAFileName)},
        Case{"timelapse_without_file", "art.png --timelapse", 2,
             texts::optionNeeds("--timelapse", texts::kAFileName)},
        Case{"replay_without_script", "--replay", 2,
             texts::optionNeeds("--replay", texts::kAScript)},
        Case{"export_scale_without_number", "art.png --export out.png --export-scale", 2,
             texts::optionNeeds("--export-scale", texts::kExportScaleRange)},
        Case{"export_scale_too_large", "art.png --export out.png --export-scale 65", 2,
             texts::optionTakes("--export-scale", texts::kExportScaleRange, "65")},
        Case{"help_with_value", "--help=yes", 2, texts::optionTakesNoValue("--help")},
        Case{"two_documents", "art.png other.png", 2, texts::twoDocuments("art.png", "other.png")},
        Case{"empty_document", "''", 2, std::string(texts::kEmptyDocumentName)},
        Case{"replay_with_document", "--replay script.txt art.png", 2,
             texts::replayWithDocument("art.png")},
        Case{"replay_with_export", "--replay script.txt --export out.png", 2,
             texts::notTogether("--replay", "--export")},
        Case{"replay_with_timelapse", "--timelapse out.gif --replay script.txt", 2,
             texts::notTogether("--replay", "--timelapse")},
        Case{"export_and_timelapse", "art.png --timelapse a.gif --export b.png", 2,
             std::string(texts::kOneFileARun)},
        Case{"export_scale_alone", "art.png --export-scale 2", 2,
             std::string(texts::kExportScaleAlone)},
        Case{"scale_with_export", "art.png --export out.png --scale 2", 2,
             std::string(texts::kScaleWithExport)},
        // A document that is no file says what it is instead, and nothing is written.
        Case{"document_is_a_folder", "folder.png --export out.png", 1,
             texts::cannotOpen("folder.png", texts::kIsAFolder)},
        Case{"document_is_a_pipe", "pipe.png --timelapse out.gif", 1,
             texts::cannotOpen("pipe.png", texts::kIsAPipe)},
        Case{"document_is_a_device", "/dev/null --export out.png", 1,
             texts::cannotOpen("/dev/null", texts::kIsADevice)},
        Case{"document_is_a_link_to_nothing", "dangling.png --export out.png", 1,
             texts::cannotOpen("dangling.png", texts::linkToNothing("gone.png"))},
        Case{"document_is_missing", "missing.png --export out.png", 1,
             texts::cannotOpen("missing.png", texts::kNoSuchFile)}),
    CaseName());

// The three lines fail for different reasons: options that do not go together, a document that is
// a folder, and a second document. They share one folder, so a file left by an earlier line would
// fail the later ones too.
TEST(CommandLineFilesTest, AMisusedCommandLineWritesNothing) {
    ScratchDirectory folder;
    furnish(folder);
    for (const char* arguments : {"art.png --export out.png --scale 2",
                                  "folder.png --export out.png", "art.png --export out.png x"}) {
        // Names the command line in a failure message, since the loop runs the same checks for all
        // three.
        SCOPED_TRACE(arguments);
        EXPECT_NE(runIn(folder, arguments).status, 0);
        EXPECT_FALSE(exists(folder.file("out.png")));
    }
}

}  // namespace
