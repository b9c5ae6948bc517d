// hueprint-tool level: questions about one level.
//   level password UUID   prints the password of the level's package, from the build settings
//   level load PACKAGE --uuid U [--data-dir D] [--color] [--verbose]
//                         runs the game's loader on the package headless and prints how it ended (LevelLoad.h)

#include <cstdio>
#include <string>
#include <vector>

#include "LevelLoad.h"
#include "ToolCommand.h"
#include "app/ConfigModel.h"

namespace hp::tool {

namespace {

int Password(ToolContext& context, const std::string& uuid) {
    const auto* build = context.Build();
    if (build == nullptr) return kExitFailed;
    std::printf("%s\n", app::ConfigModel(*build).GetLevelPassword(uuid).c_str());
    return kExitOk;
}

int Run(ToolContext& context, const std::vector<std::string>& arguments) {
    if (arguments.size() == 2 && arguments[0] == "password") return Password(context, arguments[1]);
    if (!arguments.empty() && arguments[0] == "load")
        return LoadLevelPackage(context, {arguments.begin() + 1, arguments.end()});
    return kExitUsage;
}

}  // namespace

CommandGroup LevelCommands() {
    return {"level",
            "  level password UUID         print the password of the level's package\n"
            "  level load PACKAGE --uuid U [--data-dir D] [--color] [--verbose]\n"
            "                              load a package (path or https address) with the game's loader\n"
            "                              headless; prints the status, counts, timings, the ratio to the\n"
            "                              serial one-core floor and the peak resident memory as JSON\n",
            Run};
}

}  // namespace hp::tool
