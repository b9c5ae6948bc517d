// AutomationRunner: plays an automation script in the running game. Every touch is made as SDL input events
// (SyntheticInput), so that it goes through the same translation, hit testing and gestures as a player's;
// positions are canvas units of the main canvas. Nodes are found by name among those a player could see on
// every canvas (on screen, inside the masks above them, not faded out). What only the screens know (which
// page is up, which toasts showed, how to paint the open level) comes in through hooks. Main thread only;
// owned by the game host for the length of a run.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "main/AutomationScript.h"
#include "platform/app/Application.h"
#include "platform/app/SyntheticInput.h"
#include "platform/async/Task.h"
#include "platform/gfx/Math.h"
#include "platform/ui/UiHost.h"

namespace hp::main {

class AutomationRunner;

// The alpha a node is drawn with through the canvas groups on it and above it.
float DrawnAlpha(const ui::Node& node);

struct AutomationHooks {
    // Whether the page of that name is shown (wait-page).
    std::function<bool(const std::string& page)> pageShown;
    // The page a node belongs to, for dump-ui; empty when it belongs to none.
    std::function<std::string(const ui::Node& node)> pageOf;
    // What the screens know about a node beyond the toolkit (a tile's level, a tab's selection), as members
    // that dump-ui adds to the node's entry; null for nothing.
    std::function<nlohmann::json(const ui::Node& node)> detailsOf;
    // Every toast text shown since the game started, oldest first (expect-toast).
    std::function<std::vector<std::string>()> toastsShown;
    // paint-all: paints the open level (at most `limit` regions; 0: all) through the runner's input and
    // answers an error text, or empty when it worked.
    std::function<async::Task<std::string>(AutomationRunner& runner, int limit)> paintAll;
};

class AutomationRunner {
public:
    AutomationRunner(application::Application& app, ui::UiHost& ui, AutomationHooks hooks);

    // Plays the commands in order; answers empty when all of them passed, else "line N: what failed".
    // Ends with asking the application to quit, also after a failure.
    async::Task<std::string> Run(std::vector<AutomationCommand> commands);

    // The player's gestures, positions in canvas units. A tap presses and releases in consecutive frames;
    // drags and pinches move once per frame for `duration`. A drag that holds still before it lets go
    // leaves no fling behind.
    async::Task<void> Tap(gfx::Vector2 position);
    async::Task<void> Drag(gfx::Vector2 from, gfx::Vector2 to, std::chrono::milliseconds duration,
                           bool holdStillBeforeRelease = false);
    async::Task<void> Pinch(gfx::Vector2 center, float factor, std::chrono::milliseconds duration);

    // The index-th node of that name that a player could see, canvas by canvas from the lowest, in reading
    // order within a canvas (top row first, then left to right); null if none.
    ui::Node* FindVisibleNode(const std::string& name, int index = 0) const;
    // A node's centre in canvas units of the main canvas.
    gfx::Vector2 CenterOf(const ui::Node& node) const;
    // The main canvas's canvas units to window pixels, and back.
    gfx::Vector2 ToPixels(gfx::Vector2 canvasUnits) const;
    gfx::Vector2 ToCanvasUnits(gfx::Vector2 pixels) const;
    ui::UiHost& Ui() { return _ui; }

private:
    // Finds the command's handler in a table of one row per verb; a new verb is a handler and a row.
    async::Task<std::string> RunOne(const AutomationCommand& command);
    async::Task<std::string> RunWaitPage(const AutomationCommand& command);
    async::Task<std::string> RunTap(const AutomationCommand& command);
    async::Task<std::string> RunDrag(const AutomationCommand& command);
    async::Task<std::string> RunPinch(const AutomationCommand& command);
    async::Task<std::string> RunKey(const AutomationCommand& command);
    async::Task<std::string> RunWaitMs(const AutomationCommand& command);
    async::Task<std::string> RunPaintAll(const AutomationCommand& command);
    async::Task<std::string> RunScreenshot(const AutomationCommand& command);
    async::Task<std::string> RunExpectToast(const AutomationCommand& command);
    async::Task<std::string> RunDumpUi(const AutomationCommand& command);
    async::Task<std::string> RunTapNode(const AutomationCommand& command);
    async::Task<std::string> RunWaitNode(const AutomationCommand& command);
    async::Task<std::string> RunAutoTap(const AutomationCommand& command);
    async::Task<std::string> RunCountResources(const AutomationCommand& command);
    async::Task<std::string> RunImport(const AutomationCommand& command);
    // Frame by frame until the condition holds, tapping the auto-tap buttons that take taps meanwhile.
    async::Task<bool> WaitFor(std::function<bool()> condition, double timeoutSeconds);
    // The first auto-tap button that is visible and takes taps now, or null.
    ui::Node* AutoTapTarget() const;
    // Whether a tap would reach the node: its button, if it has one, is enabled, and no fade group above it
    // refuses input.
    static bool TakesTaps(const ui::Node& node);
    async::Task<std::string> Screenshot(const std::string& file);
    // The picture dropped on the window, its detail chosen on the preview, "Start painting", and the wait for
    // the painting page; a preview that says the picture cannot become a level fails with its words.
    async::Task<std::string> Import(const std::string& file, const std::string& detail);
    std::string DumpUi(const std::string& file) const;
    static std::string CountResources(const std::string& file);
    float PixelsPerUnit() const;

    application::Application& _app;
    ui::UiHost& _ui;
    AutomationHooks _hooks;
    application::SyntheticInput _input;
    std::vector<std::string> _autoTap;  // names of the buttons every wait taps when they take taps
    std::size_t _toastsChecked = 0;     // expect-toast looks at the toasts shown after the last one it matched
};

}  // namespace hp::main
