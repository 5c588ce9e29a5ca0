#pragma once

namespace ui {
class Host;
}

namespace web {
class PageClock;
}

namespace web {

// Readies the program's showing in the page's canvas (#canvas): the alert's fonts are read from
// the program's file system, where the packed files loaded before main put them (if they cannot
// be read, an alert shows without its words), and the canvas and its frame get their size.
// Nothing is shown yet. The host and its application must live as long as the page.
// `clock` is the application's: each touch and mouse event holds one reading of it.
void prepare(ui::Host& host, PageClock& clock, const char* regularFont, const char* boldFont);

// Shows the first frame and from then on feeds the program every finger on the page and the
// canvas's mouse and wheel. Returns at once: the browser calls back for input and frames.
void start();

// Asks for a frame soon: for calls from the page outside input (a file opened with a button)
// that may change what is shown.
void wake();

// Runs the host's chore now: for calls from the page that end what the chore waits for (a write
// of the library), so that it need not wait for its next turn.
void runChoreNow();

}  // namespace web
