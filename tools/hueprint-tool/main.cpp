// hueprint-tool: the support command line. It looks into the game's stored data and answers questions
// about levels, with the same code and build settings as the game.
//
//   hueprint-tool [--config FILE] GROUP COMMAND [ARGUMENTS]

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "platform/PictureAllocator.h"
#include "platform/fs/ExecutableDirectory.h"

namespace hp::tool {

const app::BuildSettings* ToolContext::Build() {
    if (_build) return &*_build;
    auto path = app::BuildSettings::Locate(_configOption, fs::ExecutableDirectory());
    auto loaded = app::BuildSettings::Load(path);
    if (!loaded) {
        Fail("build settings " + path.string() + ": " + loaded.ErrorText());
        return nullptr;
    }
    _build = std::move(loaded).Value();
    return &*_build;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "hueprint-tool: %s\n", message.c_str());
    return kExitFailed;
}

namespace {

int PrintUsage(const std::vector<CommandGroup>& groups) {
    std::fprintf(stderr, "usage: hueprint-tool [--config FILE] GROUP COMMAND [ARGUMENTS]\n");
    for (const auto& group : groups) std::fprintf(stderr, "%s", group.usage);
    return kExitUsage;
}

}  // namespace

}  // namespace hp::tool

int main(int argc, char** argv) {
    using namespace hp::tool;
    // The levels it loads and paints take memory as they do in the game.
    hp::MapPictureSizedBlocksOnTheirOwn();
    const std::vector<CommandGroup> groups{GalleryCommands(), LevelCommands(), PaintCommands()};

    std::optional<std::string> config;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--config") {
            if (i + 1 >= argc) return PrintUsage(groups);
            config = argv[++i];
        } else if (argument == "--help" || argument == "-h") {
            PrintUsage(groups);
            return kExitOk;
        } else {
            arguments.push_back(std::move(argument));
        }
    }
    if (arguments.empty()) return PrintUsage(groups);

    ToolContext context(std::move(config));
    for (const auto& group : groups) {
        if (arguments.front() != group.name) continue;
        int status = group.run(context, {arguments.begin() + 1, arguments.end()});
        if (status == kExitUsage) std::fprintf(stderr, "usage:\n%s", group.usage);
        return status;
    }
    return PrintUsage(groups);
}
