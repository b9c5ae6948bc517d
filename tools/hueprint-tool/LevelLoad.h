// hueprint-tool level load: runs the game's level loader headless on one package and reports how it
// ended. Main thread of the tool.
#pragma once

#include <string>
#include <vector>

#include "ToolCommand.h"

namespace hp::tool {

// `arguments` after "level load": PACKAGE --uuid U [--data-dir D] [--color] [--verbose].
int LoadLevelPackage(ToolContext& context, const std::vector<std::string>& arguments);

}  // namespace hp::tool
