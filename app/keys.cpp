#include "app/keys.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/navigation.h"
#include "platform/host.h"
#include "platform/window.h"
#include "screens/painting/painting_screen.h"

namespace {

struct Context {
    ui::Host& host;
    painting::PaintingScreen& screen;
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

template <void (painting::PaintingScreen::*command)()>
bool call(Context& context) {
    (context.screen.*command)();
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
    panByCells(context.screen, columns, rows);
    return true;
}

template <bool in>
bool zoom(Context& context) {
    zoomStep(context.screen, in ? ui::Mouse::kZoomIn : ui::Mouse::kZoomOut, std::nullopt,
             context.host.application().screenScale());
    return true;
}

using Screen = painting::PaintingScreen;
constexpr When kScreen = When::screenShown;

const Binding kBindings[] = {
    // The toolbar's items, left to right.
    {"b", kScreen, false, &call<&Screen::chooseBrush>},
    {"e", kScreen, false, &call<&Screen::chooseRubber>},
    {"f", kScreen, false, &call<&Screen::fillItem>},
    {"1", kScreen, false, &call<&Screen::zoomToActualSize>},
    {"0", kScreen, false, &call<&Screen::zoomToStartView>},
    {"ctrl+z", kScreen, false, &call<&Screen::undo>},
    {"i", kScreen, false, &call<&Screen::chooseEyedropper>},
    {"p", kScreen, false, &call<&Screen::toggleColorPicker>},
    // The option buttons' tools, whether or not their row is shown.
    {"l", kScreen, false, &call<&Screen::chooseLine>},
    {"o", kScreen, false, &call<&Screen::chooseOutline>},
    {"t", kScreen, false, &call<&Screen::chooseTexture>},
    {"d", kScreen, false, &call<&Screen::chooseBevel>},
    {"g", kScreen, false, &call<&Screen::chooseFloodFill>},
    // The question's answers.
    {"escape", When::questionShown, false, &answer<0>},
    {"return", When::questionShown, false, &answer<1>},
    // Zoom and pan.
    {"+", kScreen, true, &zoom<true>},
    {"-", kScreen, true, &zoom<false>},
    {"left", kScreen, true, &pan<-1, 0>},
    {"right", kScreen, true, &pan<1, 0>},
    {"up", kScreen, true, &pan<0, -1>},
    {"down", kScreen, true, &pan<0, 1>},
    // Beyond the screen.
    {"ctrl+q", When::always, false, &extraAction<&KeyExtras::quit>},
    {"ctrl+w", When::always, false, &extraAction<&KeyExtras::closeWindow>},
    {"ctrl+s", When::always, false, &extraAction<&KeyExtras::save>},
    {"ctrl+e", When::always, false, &extraAction<&KeyExtras::exportCopy>},
    {"ctrl+o", When::always, false, &extraAction<&KeyExtras::gallery>},
    {"ctrl+t", When::always, false, &extraAction<&KeyExtras::timelapse>},
};

// Whether the painting screen is the one in the window (not the gallery).
bool paintingShown(ui::Host& host, painting::PaintingScreen& screen) {
    const ui::Window* window = host.application().keyWindow();
    if (window == nullptr) {
        return false;
    }
    const std::vector<ui::View*>& shown = window->subviews();
    return std::find(shown.begin(), shown.end(), &screen.view()) != shown.end();
}

// Takes the key if the table has it; a key of the screen while the question is shown is taken
// and does nothing, as a tap on the toolbar would. Keys of the painting screen do nothing while
// another screen is shown.
bool press(Context& context, const ui::Key& key, bool repeated) {
    const bool questionShown = context.host.application().visibleAlert() != nullptr;
    for (const Binding& binding : kBindings) {
        if (binding.key != key.name()) {
            continue;
        }
        if (binding.when != When::always && !paintingShown(context.host, context.screen)) {
            return false;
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

void connectInput(ui::Host& host, painting::PaintingScreen& screen, KeyExtras extras) {
    // The host keeps the functions as long as it lives, and with them the extras.
    auto shared = std::make_shared<const KeyExtras>(std::move(extras));
    host.setInput({
        [&host, &screen, shared](const ui::Key& key, bool repeated) {
            Context context{host, screen, *shared};
            return press(context, key, repeated);
        },
        [&host, &screen](float scale, std::optional<ui::Point> point) {
            if (paintingShown(host, screen)) {
                zoomAbout(screen, scale, point);
            }
        },
        [&host, &screen](float factor, ui::Point point) {
            if (paintingShown(host, screen)) {
                zoomStep(screen, factor, point, host.application().screenScale());
            }
        },
        [&host, &screen](ui::Point from, ui::Point to) {
            if (paintingShown(host, screen)) {
                screen.panBy(from, to);
            }
        },
    });
}
