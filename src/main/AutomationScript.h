// AutomationScript: the text of an automation script — one command per line, words separated by blanks,
// '#' starting a comment — parsed into commands with their line numbers, every argument checked up front
// so that a typo fails before the game starts rather than halfway through a run. Any thread.
//
//   auto-tap ButtonRetry
//   wait-page Library 20
//   tap-node LevelItem 0
//   import photo.png simple
//   paint-all
//   screenshot result.png
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace hp::main {

enum class AutomationVerb {
    WaitPage,     // NAME [TIMEOUT_S]
    Tap,          // X Y (canvas units)
    Drag,         // X1 Y1 X2 Y2 MS
    Pinch,        // CX CY FACTOR MS
    Key,          // back
    WaitMs,       // N
    PaintAll,     // [N]
    Screenshot,   // FILE
    ExpectToast,  // TEXT (the rest of the line)
    DumpUi,       // FILE
    TapNode,      // NAME [INDEX]
    WaitNode,     // NAME [TIMEOUT_S]
    AutoTap,      // NAME: from here on every wait taps that button whenever it takes taps (a retry, say)
    CountResources,  // FILE: the live textures, render targets and open file descriptors, as JSON
    Import,       // FILE [DETAIL]: a level made from the picture, through its preview; waits for the painting page
    Quit,
};

struct AutomationCommand {
    AutomationVerb verb = AutomationVerb::Quit;
    int line = 0;
    std::string text;             // NAME, FILE or TEXT
    std::string option;           // a second word: import's DETAIL
    std::vector<double> numbers;  // the numeric arguments, in order
};

// The script's commands, or "line N: ..." when it is not valid.
Result<std::vector<AutomationCommand>> ParseAutomationScript(const std::string& script);

// The default wait of wait-page and wait-node, in seconds.
inline constexpr double kAutomationDefaultTimeout = 30;
// The details import takes, the first being its default.
inline constexpr const char* kImportDetails[] = {"medium", "simple", "detailed"};

}  // namespace hp::main
