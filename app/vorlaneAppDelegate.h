#pragma once

#include <memory>
#include <string>

#include "controller/vorlaneViewController.h"
#include "platform/application.h"
#include "platform/window.h"

// Puts the view controller's screen into the window once launching has finished. The program
// keeps nothing across runs, so the life-cycle callbacks have nothing to do.
class vorlaneAppDelegate {
public:
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<vorlaneViewController> viewController;

    bool didFinishLaunchingWithOptions(ui::Application& application);
    void applicationWillResignActive(ui::Application&) {}
    void applicationDidEnterBackground(ui::Application&) {}
    void applicationWillEnterForeground(ui::Application&) {}
    void applicationDidBecomeActive(ui::Application&) {}
    void applicationWillTerminate(ui::Application&) {}
    void applicationDidReceiveMemoryWarning(ui::Application&) {}
};

// What the main interface file does elsewhere: makes the delegate with its window and view
// controller and finishes launching. On failure (a picture that cannot be loaded) the delegate is
// null and the error names the file.
struct Launch {
    std::unique_ptr<vorlaneAppDelegate> delegate;
    std::string error;
};
Launch launchApplication(ui::Application& application);
