// The real content server for the catalogue's tests: hueprint-content-server serving a content directory on
// a chosen port of 127.0.0.1 with the directory's local authority, stopped when the object goes (or when the
// test process dies), and the hueprint-content commands that make the authority and the offline content.
// The programs are the build's, beside the test program. Header-only; test thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs/ExecutableDirectory.h"
#include "tools/content-server/support/ContentFixture.h"

namespace hp::catalogue::test {

inline std::string BuildProgram(const std::string& name) {
    auto path = fs::ExecutableDirectory() / name;
    if (!std::filesystem::exists(path))
        throw std::runtime_error(path.string() + " is missing; build the target " + name + " first");
    return path.string();
}

inline std::string RepositoryConfig() { return std::string(HP_SOURCE_DIR) + "/config/hueprint.json"; }

// Runs `hueprint-content` with the arguments to its end; throws with its output when it fails.
inline void RunContentTool(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    std::vector<std::string> command{BuildProgram("hueprint-content")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    hp::test::BackgroundProgram program(command, log);
    if (!program.WaitForExit(std::chrono::seconds(60)) || program.ExitStatus() != 0)
        throw std::runtime_error("hueprint-content " + arguments.front() + " failed: " + program.Output());
}

// `dir`/tls/ca.pem, the authority the game is told to trust, and the server's certificate.
inline std::string MakeAuthority(const std::filesystem::path& dir) {
    if (!std::filesystem::exists(dir / "tls" / "ca.pem"))
        RunContentTool({"tls", (dir / "tls").string()}, dir / "tls.log");
    return (dir / "tls" / "ca.pem").string();
}

class ContentServerProcess {
public:
    ContentServerProcess(const std::filesystem::path& dir, int port)
        : _program({BuildProgram("hueprint-content-server"), "--content", dir.string(), "--port", std::to_string(port),
                    "--config", RepositoryConfig()},
                   dir / ("server-" + std::to_string(port) + ".log")) {
        auto line = _program.FirstLine();
        if (line.rfind("listening on", 0) != 0)
            throw std::runtime_error("the content server did not start: " + _program.Output());
    }

private:
    hp::test::BackgroundProgram _program;
};

}  // namespace hp::catalogue::test
