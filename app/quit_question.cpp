/*
 * Tries to save when the program is asked to end, and asks the person when that fails; the answer
 * arrives later through the alert's delegate call.
 */
#include "app/quit_question.h"

#include <memory>
#include <string>
#include <utility>

#include "texts/texts.h"

QuitQuestion::QuitQuestion(ui::Host& host, std::function<bool()> saved)
    : m_host(host), m_saved(std::move(saved)) {}

bool QuitQuestion::mayQuit() {
    // Tried again at each request, even with the question open: if saving works this time, the
    // program may end without an answer.
    if (m_saved()) {
        return true;
    }
    ui::Application& application = m_host.application();
    if (application.visibleAlert() != nullptr) {
        return false;  // a question is open already; it is answered first
    }
    auto alert = std::make_unique<ui::AlertView>(std::string(texts::kUnsavedTitle),
                                                 std::string(texts::kUnsavedQuestion), this,
                                                 std::string(texts::kUnsavedCancel));
    alert->addButtonWithTitle(std::string(texts::kUnsavedConfirm));
    application.showAlert(std::move(alert));
    return false;
}

void QuitQuestion::clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // Index 1 is the added confirm button; the cancel button changes nothing.
    if (buttonIndex == 1) {
        m_host.endNow();
    }
}
