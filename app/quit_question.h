#pragma once

#include <functional>

#include "platform/alert.h"
#include "platform/application.h"
#include "platform/host.h"

// Guards the end of the program: everything unsaved is written first; when that fails, the
// person is asked whether to end anyway ("Abbrechen" keeps painting, "Beenden" ends), so that
// closing the window never drops work without a word.
class QuitQuestion : public ui::AlertViewDelegate {
public:
    // `saved` writes what is unsaved, waits for it and says whether everything is saved.
    QuitQuestion(ui::Host& host, std::function<bool()> saved);

    // The host's quit guard: true when the program may end now.
    bool mayQuit();
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

private:
    ui::Host& m_host;
    std::function<bool()> m_saved;
};
