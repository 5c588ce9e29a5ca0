// Writes the fuzzers' seed corpus: build/vorlane_fuzz_corpus tests/fuzz/corpus
// Real strokes, pinches, every toolbar item and option button, alert answers, the mouse, documents
// saved and opened, the gallery and the library; documents with their exact chunk, enlarged, and
// without it; replay scripts of every command.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "png/writer.h"
#include "tests/fuzz/event_stream.h"

namespace {

namespace fs = std::filesystem;
using fuzz::EventWriter;
using fuzz::Op;

void write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void write(const fs::path& path, const std::string& text) {
    write(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// On screen at the start zoom: cell (c, r) of the artwork.
ui::Point cell(int column, int row) {
    return {20 + 7 * (static_cast<float>(column) + 0.5f),
            15 + 7 * (static_cast<float>(row) + 0.5f)};
}

// The gallery and the library: artworks made, copied, opened, deleted and brought back, "Ja"
// and an opened picture undone, writes that fail and succeed again, flushes.
void librarySeeds(const fs::path& folder) {
    using fuzz::LibraryOp;
    EventWriter gallery;
    gallery.stroke(0, cell(2, 3), cell(30, 40), 8).wait(1).library(LibraryOp::galleryKey);
    gallery.library(LibraryOp::create).wait(0.5).stroke(1, cell(5, 5), cell(9, 20), 4);
    gallery.library(LibraryOp::galleryKey).library(LibraryOp::copy).wait(0.5);
    gallery.library(LibraryOp::galleryKey).library(LibraryOp::thumbnail, 2).wait(0.5);
    gallery.library(LibraryOp::galleryKey).library(LibraryOp::exportCopy);
    gallery.stroke(2, {160, 400}, {160, 100}, 6).library(LibraryOp::thumbnail, 0);
    gallery.library(LibraryOp::galleryKey).library(LibraryOp::paint).rest();
    gallery.library(LibraryOp::flush);
    write(folder / "gallery", gallery.bytes());

    // Deleted and brought back, deleted for good by a second deletion, by the notice's time and
    // by a flush, after which the notice has nothing left to bring back.
    EventWriter deletion;
    deletion.stroke(0, cell(4, 4), cell(20, 8), 4).wait(1).library(LibraryOp::galleryKey);
    deletion.library(LibraryOp::create).wait(1).library(LibraryOp::galleryKey);
    deletion.library(LibraryOp::remove).library(LibraryOp::tapNotice).wait(0.5);
    deletion.library(LibraryOp::remove).library(LibraryOp::remove);
    deletion.library(LibraryOp::noticeTimeout).library(LibraryOp::copy).wait(1);
    deletion.library(LibraryOp::remove).library(LibraryOp::flush);
    deletion.library(LibraryOp::tapNotice).rest();
    write(folder / "deletion", deletion.bytes());

    // "Ja" (the rubber's new-artwork button) and an opened picture, each undone right after.
    EventWriter undone;
    undone.stroke(0, cell(3, 3), cell(3, 30), 6).wait(1).item(2).wait(0.3).button(7).alert(1);
    undone.wait(1).op(Op::undo).wait(1).op(Op::save).op(Op::tapCell).byte(10).byte(10).wait(1);
    undone.op(Op::open).byte(0).wait(1).op(Op::undo).item(2).wait(0.3).button(7).alert(1);
    undone.op(Op::tapCell).byte(10).byte(10).wait(1).op(Op::undo).library(LibraryOp::flush).rest();
    write(folder / "ja_and_open_undone", undone.bytes());

    // A new artwork painted and left while writes fail, kept until they succeed again.
    EventWriter failing;
    failing.library(LibraryOp::failWrites).stroke(0, cell(6, 6), cell(30, 50), 8).wait(1);
    failing.library(LibraryOp::galleryKey).library(LibraryOp::create).wait(0.5);
    failing.op(Op::tapCell).byte(8).byte(8).wait(1).library(LibraryOp::galleryKey);
    failing.library(LibraryOp::thumbnail, 1).wait(1).library(LibraryOp::failWrites);
    failing.wait(3).wait(3).library(LibraryOp::flush).rest();
    write(folder / "failing_writes", failing.bytes());

    // The timelapse player: the gallery's "Zeitraffer", a pause, a scrub along the strip, "Als
    // neues Bild"; then again, played to its end, and "Zurück".
    EventWriter timelapse;
    timelapse.stroke(0, cell(2, 3), cell(30, 40), 8).wait(0.5).op(Op::tapCell).byte(20).byte(50);
    timelapse.wait(1).library(LibraryOp::galleryKey).tap({50, 22}).wait(2).tap({160, 200});
    timelapse.stroke(1, {40, 414}, {250, 414}, 6).tap({240, 458}).wait(1);
    timelapse.library(LibraryOp::galleryKey).tap({50, 22}).wait(4).wait(4).tap({160, 200});
    timelapse.tap({80, 458}).wait(0.5).rest();
    write(folder / "timelapse", timelapse.bytes());
}

void eventSeeds(const fs::path& folder) {
    EventWriter strokes;
    strokes.stroke(0, cell(2, 3), cell(30, 40), 12)
        .stroke(1, cell(39, 0), cell(0, 59), 16)
        .down(2, cell(10, 10))
        .move(2, cell(11, 10))
        .move(2, cell(12, 12))
        .up(2)
        .op(Op::undo)
        .rest();
    write(folder / "strokes", strokes.bytes());

    // Two fingers spreading, then the replay driver's pinches in and out, then a 1:1.
    EventWriter pinches;
    pinches.down(0, {100, 200}).down(1, {200, 200});
    for (int x = 204; x <= 260; x += 8) {
        pinches.move(1, {static_cast<float>(x), 200});
    }
    pinches.up(1).up(0);
    const std::uint8_t spread[] = {56, 84, 112};  // scales 1, 1.5, 2
    const std::uint8_t close[] = {56, 28};        // scales 1, 0.5
    pinches.pinch(spread).pinch(close).item(4).wait(0.5).rest();
    write(folder / "pinches", pinches.bytes());

    // Every option button, each group shown first, then used on the artwork.
    EventWriter buttons;
    const struct {
        int item;
        int button;
    } options[] = {{1, 3}, {1, 4}, {1, 5}, {2, 6}, {3, 0}, {3, 1}, {3, 2}};
    int row = 5;
    for (const auto& option : options) {
        buttons.item(option.item).wait(0.3).button(option.button).wait(0.3);
        buttons.stroke(3, cell(5, row), cell(25, row + 4), 6).op(Op::tapCell).byte(20).byte(50);
        row += 7;
    }
    buttons.item(2).wait(0.3).button(7).alert(0).item(2).wait(0.3).button(7).alert(1).rest();
    write(folder / "option_buttons", buttons.bytes());

    // The colour picker, the eyedropper and undo.
    EventWriter colours;
    colours.item(8).wait(0.3).tap({45, 275}).wait(0.3).stroke(0, cell(1, 1), cell(9, 9), 4);
    colours.item(7).tap(cell(5, 5)).item(5).item(8).down(4, {250, 300}).move(4, {10, 440}).up(4);
    colours.rest();
    write(folder / "colours", colours.bytes());

    // Three fingers pan; the mouse paints, pans, wheels and pinches.
    EventWriter pan;
    pan.down(0, {5, 440}).down(1, {315, 440}).down(2, {315, 10});
    pan.move(2, {300, 30}).move(2, {250, 90}).up(2).up(1).up(0);
    pan.op(Op::mouseButton).byte(2).at(cell(3, 3)).op(Op::mouseMove).at(cell(20, 20));
    pan.op(Op::mouseButton).byte(0).at(cell(20, 20));
    pan.op(Op::mouseButton).byte(3).at({160, 225}).op(Op::mouseMove).at({200, 260});
    pan.op(Op::mouseButton).byte(1).at({200, 260});
    pan.op(Op::wheel).byte(144).op(Op::wheel).byte(96).op(Op::touchpadPinch).byte(112);
    pan.op(Op::tick).byte(1).op(Op::frames).byte(15).rest();
    write(folder / "pan_and_mouse", pan.bytes());

    // Paint, save, open it back, open it damaged, save again, undo the open.
    EventWriter documents;
    documents.stroke(0, cell(5, 5), cell(20, 30), 8)
        .op(Op::save)
        .tap(cell(1, 1))
        .op(Op::open)
        .byte(0)
        .op(Op::open)
        .byte(1)
        .byte(0)
        .byte(40)
        .byte(0x5a)
        .op(Op::save)
        .op(Op::open)
        .byte(0)
        .op(Op::undo)
        .rest();
    write(folder / "documents", documents.bytes());

    // Keys: tools, a stroke undone, zoom held, a pan, the question answered both ways, Ctrl+S.
    EventWriter keys;
    for (const std::uint8_t key : {6, 0, 7, 4, 14}) {  // p b l ctrl+z +
        keys.op(Op::key).byte(key);
    }
    keys.stroke(0, cell(3, 3), cell(9, 9), 4).op(Op::key).byte(4);
    keys.op(Op::keyAgain).byte(14).op(Op::keyAgain).byte(15).op(Op::key).byte(16);
    keys.op(Op::key).byte(18).op(Op::key).byte(3).item(2).wait(0.3).button(7);
    keys.op(Op::key).byte(12).button(7).op(Op::key).byte(13).op(Op::key).byte(22).rest();
    write(folder / "keys", keys.bytes());

    librarySeeds(folder);
}

std::vector<ui::Color> paintedCells() {
    std::vector<ui::Color> cells(document::kCellCount, ui::Color::clearColor());
    for (int i = 0; i < document::kCellCount; i += 7) {
        const float v = static_cast<float>(i % 256) / 255.0f;
        cells[static_cast<std::size_t>(i)] = ui::Color::rgb(v, 1 - v, 0.25f, 1);
    }
    cells[1] = ui::Color::blackColor();
    cells[2] = ui::Color::whiteColor();
    cells[3] = ui::Color::grey(0.5f, 1);
    return cells;
}

void documentSeeds(const fs::path& folder) {
    const std::vector<ui::Color> clear(document::kCellCount, ui::Color::clearColor());
    const std::vector<ui::Color> painted = paintedCells();
    write(folder / "clear_with_exact_chunk.png", document::encode(clear));
    write(folder / "painted_with_exact_chunk.png", document::encode(painted));
    write(folder / "painted_x2.png", document::exportScaled(painted, 2));
    // With a history of a few steps, and the history's data alone.
    document::History history;
    history.addDifference(0, clear);
    for (int step = 0; step < 3; ++step) {
        const ui::Color color = ui::Color::rgb(0.25f * float(step), 0.5f, 1, 1);
        history.addStep(400, std::vector<document::History::CellColor>{
                                 {step, color}, {step + 40, color}, {step + 2000, color}});
    }
    history.addDifference(2000, painted);
    const std::vector<std::uint8_t> steps = document::writeHistory(history);
    write(folder / "painted_with_history.png", document::encode(painted, steps));
    write(folder / "history_data.bin", steps);
    // The same pixels with a chunk of another type in place of the exact colours.
    std::vector<std::uint8_t> rgba;
    for (const ui::Color& color : painted) {
        const auto pixel = document::pixelOf(color);
        rgba.insert(rgba.end(), pixel.begin(), pixel.end());
    }
    const std::uint8_t note[] = {'v', 'o', 'r', 'l', 'a', 'n', 'e'};
    const png::ExtraChunk text[] = {{{'t', 'E', 'X', 't'}, note}};
    write(folder / "painted_without_exact_chunk.png",
          png::encodeRgba(rgba, document::kColumns, document::kRows, text));
}

void scriptSeeds(const fs::path& folder) {
    write(folder / "strokes.txt",
          "# a stroke, a tap, undo\n"
          "down 1 100 200\nmove 1 107 200\nmove 1 150 260\nup 1\ntap 60 60\nitem 5\n"
          "cells out.txt\n");
    write(folder / "pinches.txt",
          "pinch 1 1.2 1.5\npinch 1 0.5\nitem 4\nwait 0.5\n"
          "down 1 5 440\ndown 2 315 440\ndown 3 315 10\nmove 3 300 30\nup 3\nup 2\nup 1\n"
          "state out.txt\n");
    write(folder / "options.txt",
          "item 1\nwait 0.25\nbutton icon_line\ntap 100 100\nitem 1\nwait 0.25\n"
          "button icon_outline\ntap 100 100\nitem 3\nwait 0.25\nbutton icon_3d\ntap 100 100\n"
          "item 3\nwait 0.25\nbutton icon_textur\ntap 100 100\nitem 3\nwait 0.25\n"
          "button icon_floodfill\ntap 200 300\nitem 2\nwait 0.25\nbutton icon_erase\n"
          "tap 100 100\nitem 2\nwait 0.25\nbutton icon_erase_all\nalert 1\nbutton icon_draw\n"
          "item 8\ntap 45 275\nitem 7\ntap 100 100\nshot out.png\n");
    write(folder / "documents.txt",
          "tap 100 200\nsave a.png\ntap 163 228\nopen a.png\nsave b.png 3\nopen b.png\n"
          "open missing.png\nitem 5\ncells out.txt\n");
    write(folder / "keys.txt",
          "key b\ndown 1 100 200\nmove 1 150 260\nup 1\nkey ctrl+z\nkey +\nkey left\nkey 1\n"
          "key e\nwait 0.3\nbutton icon_erase_all\nkey escape\nbutton icon_erase_all\n"
          "key return\nkey ctrl+s\nkey ctrl+q\ntap 10 10\n");
    write(folder / "edges.txt",
          "down 1 nan nan\nmove 1 inf -inf\nup 1\ntap 1e30 -1e30\ncancel 77\n"
          "pinch 0.1 1 0.9\npinch 1 1e37 1e38\nwait 0\nalert 0\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorlane_fuzz_corpus FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    for (const char* fuzzer : {"events", "documents", "scripts"}) {
        fs::create_directories(root / fuzzer);
    }
    eventSeeds(root / "events");
    documentSeeds(root / "documents");
    scriptSeeds(root / "scripts");
    return 0;
}
