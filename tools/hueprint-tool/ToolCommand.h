// The shape of hueprint-tool's command groups: each group ("gallery", "level", "paint") lives in its own file
// and answers its commands through one Run function; main.cpp only picks the group. A group reads the
// build settings through the context only when a command needs them. Single-threaded.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/BuildSettings.h"

namespace hp::tool {

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

class ToolContext {
public:
    explicit ToolContext(std::optional<std::string> configOption) : _configOption(std::move(configOption)) {}

    // The build settings from --config, $HUEPRINT_CONFIG or beside the executable; null after printing why
    // they could not be read.
    const app::BuildSettings* Build();

private:
    std::optional<std::string> _configOption;
    std::optional<app::BuildSettings> _build;
};

struct CommandGroup {
    const char* name;
    const char* usage;  // one line per command, without the program name
    std::function<int(ToolContext& context, const std::vector<std::string>& arguments)> run;
};

// Prints "hueprint-tool: " and the message to standard error, and answers kExitFailed.
int Fail(const std::string& message);

CommandGroup GalleryCommands();
CommandGroup LevelCommands();
CommandGroup PaintCommands();

}  // namespace hp::tool
