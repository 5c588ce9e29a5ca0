#include "app/keys.h"

#include <memory>
#include <string_view>

#include "app/navigation.h"
#include "controller/vorlaneViewController.h"
#include "platform/host.h"

namespace {

struct Context {
    ui::Host& host;
    vorlaneViewController& controller;
    const KeyExtras& extras;
};

// When a key counts: always, only while the question is not shown (a tap on the toolbar does
// nothing then, the question being modal), or only while it is shown.
enum class When { always, screenShown, questionShown };

// Does what the key means; false leaves the key to the backend.
using Action = bool (*)(Context&);

struct Binding {
    std::string_view key;
    When when;
    bool repeats;  // a held key repeats the action (moving about); else only the first press counts
    Action action;
};

template <void (vorlaneViewController::*command)()>
bool call(Context& context) {
    (context.controller.*command)();
    return true;
}

template <int button>
bool answer(Context& context) {
    return context.host.application().pressAlertButton(button);
}

template <std::function<void()> KeyExtras::*extra>
bool extraAction(Context& context) {
    const std::function<void()>& action = context.extras.*extra;
    if (!action) {
        return false;
    }
    action();
    return true;
}

template <int columns, int rows>
bool pan(Context& context) {
    panByCells(context.controller, columns, rows);
    return true;
}

bool zoomIn(Context& context) {
    zoomStep(context.host, ui::MouseFingers::kZoomIn);
    return true;
}

bool zoomOut(Context& context) {
    zoomStep(context.host, ui::MouseFingers::kZoomOut);
    return true;
}

using VC = vorlaneViewController;
constexpr When kScreen = When::screenShown;

const Binding kBindings[] = {
    // The toolbar's items, left to right.
    {"b", kScreen, false, &call<&VC::do_paint>},
    {"e", kScreen, false, &call<&VC::do_rubber>},
    {"f", kScreen, false, &call<&VC::do_fill>},
    {"1", kScreen, false, &call<&VC::do_zoom11>},
    {"ctrl+z", kScreen, false, &call<&VC::do_back>},
    {"i", kScreen, false, &call<&VC::do_getcolor>},
    {"p", kScreen, false, &call<&VC::do_palette>},
    // The option buttons' tools, whether or not their row is shown.
    {"l", kScreen, false, &call<&VC::do_line>},
    {"o", kScreen, false, &call<&VC::do_outline>},
    {"t", kScreen, false, &call<&VC::do_textur>},
    {"d", kScreen, false, &call<&VC::do_3d>},
    {"g", kScreen, false, &call<&VC::do_floodfill>},
    // The question's answers.
    {"escape", When::questionShown, false, &answer<0>},
    {"return", When::questionShown, false, &answer<1>},
    // Zoom and pan.
    {"+", kScreen, true, &zoomIn},
    {"-", kScreen, true, &zoomOut},
    {"left", kScreen, true, &pan<-1, 0>},
    {"right", kScreen, true, &pan<1, 0>},
    {"up", kScreen, true, &pan<0, -1>},
    {"down", kScreen, true, &pan<0, 1>},
    // Beyond the screen.
    {"ctrl+q", When::always, false, &extraAction<&KeyExtras::quit>},
    {"ctrl+w", When::always, false, &extraAction<&KeyExtras::closeWindow>},
    {"ctrl+s", When::always, false, &extraAction<&KeyExtras::save>},
    {"ctrl+e", When::always, false, &extraAction<&KeyExtras::exportCopy>},
};

// Takes the key if the table has it; a key of the screen while the question is shown is taken
// and does nothing, as a tap on the toolbar would.
bool press(Context& context, const ui::Key& key, bool repeated) {
    const bool questionShown = context.host.application().visibleAlert() != nullptr;
    for (const Binding& binding : kBindings) {
        if (binding.key != key.name()) {
            continue;
        }
        switch (binding.when) {
            case When::always:
                break;
            case When::screenShown:
                if (questionShown) {
                    return true;
                }
                break;
            case When::questionShown:
                if (!questionShown) {
                    return false;
                }
                break;
        }
        if (repeated && !binding.repeats) {
            return true;
        }
        return binding.action(context);
    }
    return false;
}

}  // namespace

void connectInput(ui::Host& host, vorlaneViewController& controller, KeyExtras extras) {
    // The host keeps the functions as long as it lives, and with them the extras.
    auto shared = std::make_shared<const KeyExtras>(std::move(extras));
    host.setInput({
        [&host, &controller, shared](const ui::Key& key, bool repeated) {
            Context context{host, controller, *shared};
            return press(context, key, repeated);
        },
        [&host, &controller](float scale, ui::Point screen) {
            zoomAbout(host, controller, scale, screen);
        },
    });
}
