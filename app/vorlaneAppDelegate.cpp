/*
 * Builds the window and the view controller, joins them and hands both back in a Launch, or hands
 * back the picture error alone.
 */
#include "app/vorlaneAppDelegate.h"

bool vorlaneAppDelegate::didFinishLaunchingWithOptions(ui::Application&) {
    window->addSubview(viewController->view());
    window->makeKeyAndVisible();
    return true;
}

Launch launchApplication(ui::Application& application) {
    auto delegate = std::make_unique<vorlaneAppDelegate>();
    delegate->window = std::make_unique<ui::Window>(
        application,
        ui::Rect{0, 0, ui::Application::kScreenSize.width, ui::Application::kScreenSize.height});
    delegate->viewController = std::make_unique<vorlaneViewController>(application);
    // Uses the window and the view controller unchecked, so both are made before it.
    delegate->didFinishLaunchingWithOptions(application);
    if (!application.images().error().empty()) {
        return {nullptr, application.images().error()};
    }
    return {std::move(delegate), {}};
}
