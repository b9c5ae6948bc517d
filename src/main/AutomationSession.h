// AutomationSession: one run of an automation script in the game — the parsed commands, the runner that
// plays them once the screens exist, the hooks that tell it what the screens show (the page on top once it
// is ready and at rest, the level a tile shows, the toasts shown so far, the painting board of the open
// level) and the outcome that the program's exit code reports. Made by the program's entry before the
// scenes, handed to the GameHost, read after the frame loop ends. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/MainBus.h"
#include "main/AutomationRunner.h"
#include "main/AutomationScript.h"
#include "platform/app/Application.h"
#include "platform/async/Task.h"

namespace hp::screens {
class ShellHost;
}

namespace hp::main {

class AutomationSession {
public:
    explicit AutomationSession(std::vector<AutomationCommand> commands) : _commands(std::move(commands)) {}

    // Plays the script from the next frame on; it quits the application when it ends.
    void Start(application::Application& application, screens::ShellHost& screens, app::MainBus& bus);
    // Ends the run at once with `failure` (the game could not show its screens).
    void Fail(application::Application& application, std::string failure);

    bool Finished() const { return _finished; }
    // Empty when every command passed; "line N: ..." otherwise. A run that never finished (the window was
    // closed first) answers that.
    std::string Failure() const { return _finished ? _failure : "the game ended before the script did"; }

private:
    async::Task<void> Play();

    std::vector<AutomationCommand> _commands;
    std::unique_ptr<AutomationRunner> _runner;
    app::Subscription _toastSubscription;
    std::vector<std::string> _toasts;
    std::string _failure;
    bool _finished = false;
};

}  // namespace hp::main
