/*
 * Runs the built program as a separate process, through the shell, and checks the timelapses it
 * leaves on disk by decoding them with outside tools. The tests paint by replay script, or build
 * documents in memory and hand them over as files on the command line. The last frame is then held
 * against a PNG export or against pixels scaled in memory. The scratch folder outlives a single
 * run, so a later process can read what an earlier one left there.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/timeline.h"
#include "tests/png/animation_decoders.h"

// The timelapse written by the program itself: the replay's `timelapse FILE [SCALE]` and the
// command line's --timelapse, read back by ImageMagick (GIF) and Pillow (APNG). The last frame is
// the enlarged export of the artwork, pixel for pixel.
namespace {

struct Outcome {
    int status = -1;
    std::string errors;
};

// The arguments go into the shell line as they are, so callers quote their paths. The next run in
// the same folder overwrites stderr.txt, hence its text is read back at once.
Outcome runVorlane(const ScratchDirectory& folder, const std::string& arguments) {
    const std::string errors = folder.file("stderr.txt");
    const std::string command = std::string("'") + VORLANE_BINARY_DIR + "/vorlane' " + arguments +
                                " >/dev/null 2>'" + errors + "'";
    // system() returns a wait status, so the exit code has to be unpacked; -1 stands for a command
    // that did not exit normally.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(errors)};
}

Outcome replay(const ScratchDirectory& folder, const std::string& script) {
    // The unnamed stream is destroyed at the end of this statement, which closes and flushes the
    // file before the program opens it.
    std::ofstream(folder.file("script.txt")) << script;
    return runVorlane(folder, "--replay '" + folder.file("script.txt") + "'");
}

// The pixels of a PNG file as ImageMagick reads them.
Bytes pixelsOf(const std::string& png, const ScratchDirectory& folder) {
    // Raw RGBA has no header, just four bytes a pixel, so the width is lost here and callers pass
    // it to differenceOf themselves.
    const std::string out = folder.file("pixels.rgba");
    runTool(debianTool("convert") + " " + quoted(png) + " -depth 8 " + quoted("rgba:" + out),
            folder, folder.file("convert.txt"));
    return readBytes(out);
}

TEST(TimelapseFileTest, TheReplayWritesAGifAndAnApngThatEndInTheArtworksExport) {
    ScratchDirectory folder;
    // The GIF is given no scale and has to come out at 8, which is 40 * 8 = 320 pixels wide, to
    // match the export at 8. The APNG asks for 2: 40 * 2 = 80.
    const Outcome run = replay(
        folder, "library " + folder.file("lib") +
                    "\n"
                    "tap 100 200\nwait 1\ndown 1 60 60\nmove 1 120 90\nup 1\n"
                    "wait 3\nitem 2\nwait 0.3\nbutton icon_erase\n"
                    "tap 100 200\nwait 1\n"
                    "save " +
                    folder.file("x8.png") + " 8\nsave " + folder.file("x2.png") + " 2\ntimelapse " +
                    folder.file("out.gif") + "\ntimelapse " + folder.file("out.png") + " 2\n");
    ASSERT_EQ(run.status, 0) << run.errors;

    const ShownAnimation gif = magickShowsGif(readBytes(folder.file("out.gif")));
    EXPECT_EQ(gif.width, 320);
    EXPECT_EQ(gif.loops, 0);
    ASSERT_GE(gif.frames.size(), 3u);
    EXPECT_EQ(gif.delays.back(), 2000) << "the finished picture stays 2 s";
    double total = 0;
    for (const double delay : gif.delays) {
        total += delay;
    }
    // The sum includes the last frame's 2000 ms, so the bounds leave 5000 to 15000 ms for the
    // frames before it.
    EXPECT_GE(total, 7000);
    EXPECT_LE(total, 17000);
    EXPECT_EQ(differenceOf(gif.frames.back(), pixelsOf(folder.file("x8.png"), folder), 320, true),
              "");

    const ShownAnimation apng = pillowShows(readBytes(folder.file("out.png")), ".png");
    EXPECT_EQ(apng.width, 80);
    EXPECT_EQ(apng.frames.size(), gif.frames.size());
    EXPECT_EQ(apng.delays.back(), 2000);
    EXPECT_EQ(differenceOf(apng.frames.back(), pixelsOf(folder.file("x2.png"), folder), 80, false),
              "");
}

TEST(TimelapseFileTest, TheHistoryOutlivesTheProcessThatPaintedIt) {
    ScratchDirectory folder;
    // Both scripts name the same folder; the second paints nothing, so the steps it shows have to
    // come from there.
    const std::string library = "library " + folder.file("lib") + "\n";
    ASSERT_EQ(replay(folder, library +
                                 "tap 100 200\nwait 1\ntap 150 250\nwait 1\n"
                                 "tap 200 300\nwait 1\nsave " +
                                 folder.file("x8.png") + " 8\n")
                  .status,
              0);
    // A new process over the same library: three steps, so four frames from clear cells.
    ASSERT_EQ(replay(folder, library + "timelapse " + folder.file("again.gif") + "\n").status, 0);
    const ShownAnimation shown = magickShowsGif(readBytes(folder.file("again.gif")));
    EXPECT_EQ(shown.frames.size(), 4u);
    EXPECT_EQ(differenceOf(shown.frames.back(), pixelsOf(folder.file("x8.png"), folder), 320, true),
              "");
}

TEST(TimelapseFileTest, TheCommandLineWritesTheTimelapseOfADocument) {
    ScratchDirectory folder;
    // A document with a history of three steps.
    document::History history;
    std::vector<ui::Color> cells(document::kCellCount, ui::Color::whiteColor());
    history.addDifference(0, cells);
    for (int step = 0; step < 3; ++step) {
        // Cells 0, 41 and 82 lie on a diagonal of the 40-wide grid, and none of the three colours
        // is white, so each step changes one cell.
        cells[std::size_t(step) * 41] = ui::Color::rgb(1, 0.5f * float(step), 0, 1);
        history.addDifference(500, cells);
    }
    const std::vector<std::uint8_t> steps = document::writeHistory(history);
    writeBytes(folder.file("art.png"), document::encode(cells, steps));
    writeBytes(folder.file("plain.png"), document::encode(cells));
    // 300 colours in one step: no GIF can show that frame.
    std::vector<ui::Color> many(document::kCellCount, ui::Color::whiteColor());
    // Even at 8 bits a channel this is too much: the reds lie 255 / 299 = 0.85 levels apart and so
    // hit all 256, and the white of the other cells makes 257 colours, one more than a GIF colour
    // table holds.
    for (int i = 0; i < 300; ++i) {
        many[std::size_t(i)] = ui::Color::rgb(float(i) / 299.0f, 0.25f, 0.5f, 1);
    }
    writeBytes(folder.file("many.png"), document::encode(many));

    const Outcome run = runVorlane(folder, "'" + folder.file("art.png") + "' --timelapse '" +
                                               folder.file("art.gif") + "' --export-scale 3");
    ASSERT_EQ(run.status, 0) << run.errors;
    const ShownAnimation shown = magickShowsGif(readBytes(folder.file("art.gif")));
    EXPECT_EQ(shown.width, 120);
    EXPECT_EQ(shown.frames.size(), document::Timeline(history).frames().size());
    EXPECT_EQ(differenceOf(shown.frames.back(), document::scaledPixels(cells, 3), 120, true), "");

    // A document without a history: its picture is the one step.
    ASSERT_EQ(runVorlane(folder, "'" + folder.file("plain.png") + "' --timelapse '" +
                                     folder.file("plain.png.gif") + "'")
                  .status,
              0);
    // The clear start and the picture make two frames.
    EXPECT_EQ(magickShowsGif(readBytes(folder.file("plain.png.gif"))).frames.size(), 2u);

    // Status 1 is for a command line that was understood but could not be carried out, 2 for one
    // refused as wrong usage.
    const struct {
        const char* name;
        std::string arguments;
        int status;
        const char* says;
    } failures[] = {
        {"more colours than a GIF shows",
         "'" + folder.file("many.png") + "' --timelapse '" + folder.file("many.gif") + "'", 1,
         "name the file .png to write an APNG"},
        {"no such document",
         "'" + folder.file("missing.png") + "' --timelapse '" + folder.file("m.gif") + "'", 1,
         "missing.png"},
        {"an export and a timelapse at once",
         "'" + folder.file("art.png") + "' --timelapse a.gif --export b.png", 2, "usage"},
        {"a timelapse with no file", "'" + folder.file("art.png") + "' --timelapse", 2, "usage"},
    };
    for (const auto& failure : failures) {
        const Outcome failed = runVorlane(folder, failure.arguments);
        EXPECT_EQ(failed.status, failure.status) << failure.name << ": " << failed.errors;
        EXPECT_NE(failed.errors.find(failure.says), std::string::npos)
            << failure.name << ": " << failed.errors;
    }
    // Has to follow the loop, whose first case is the one that asks for this file.
    EXPECT_FALSE(std::ifstream(folder.file("many.gif")).good()) << "a refused GIF was written";

    // The APNG takes every colour.
    ASSERT_EQ(runVorlane(folder, "'" + folder.file("many.png") + "' --timelapse '" +
                                     folder.file("many-timelapse.png") + "' --export-scale 1")
                  .status,
              0);
    const ShownAnimation apng = pillowShows(readBytes(folder.file("many-timelapse.png")), ".png");
    EXPECT_EQ(differenceOf(apng.frames.back(), document::scaledPixels(many, 1), 40, false), "");
}

}  // namespace
