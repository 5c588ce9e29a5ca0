#pragma once

namespace ui {
class Host;
}

namespace web {

// Shows the program in the page's canvas (#canvas) and feeds it the canvas's touches, mouse and
// wheel. Returns at once: from then on the browser calls back for input and frames, so the
// host and its application must live as long as the page.
//
// The alert's fonts are not needed for the first frame, so they are fetched after it, from the
// page's folder at the paths they get in the program's file system (/fonts/a.ttf from
// fonts/a.ttf). Until they are there an alert shows without its words.
void run(ui::Host& host, const char* regularFont, const char* boldFont);

}  // namespace web
