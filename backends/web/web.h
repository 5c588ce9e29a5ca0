#pragma once

namespace ui {
class Host;
}

namespace web {
class PageClock;
}

namespace web {

// Shows the program in the page's canvas (#canvas) and feeds it every finger on the page and the
// canvas's mouse and wheel. Returns at once: from then on the browser calls back for input and
// frames, so the host and its application must live as long as the page.
//
// The alert's fonts are read at once from the program's file system, where the packed files
// loaded before main put them; if they cannot be read, an alert shows without its words.
// `clock` is the application's: each touch and mouse event holds one reading of it.
void run(ui::Host& host, PageClock& clock, const char* regularFont, const char* boldFont);

// Asks for a frame soon: for calls from the page outside input (a file opened with a button)
// that may change what is shown.
void wake();

}  // namespace web
