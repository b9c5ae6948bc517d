// hueprint-tool level: questions about one level.
//   level password UUID   prints the password of the level's package, from the build settings

#include <cstdio>
#include <string>
#include <vector>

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
    return kExitUsage;
}

}  // namespace

CommandGroup LevelCommands() {
    return {"level", "  level password UUID         print the password of the level's package\n", Run};
}

}  // namespace hp::tool
