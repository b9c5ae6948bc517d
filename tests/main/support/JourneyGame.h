// JourneyGame: the hueprint executable as a player meets it, played headless with an automation script
// against a journey's server: one data directory across runs (so a second run finds what the first left),
// the content's authority and offline content, and one work folder where it runs, so that the files a
// script names (screenshots, UI dumps) land there. Also reads the gallery file the way a developer would, with
// `hueprint-tool gallery dump`. Test thread only.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "main/support/ChildProcess.h"
#include "main/support/JourneyContent.h"

namespace hp::main::test {

struct GameEnded {
    int exitCode = -1;  // -1: it had to be killed at the time limit
    std::string output;
};

class JourneyGame {
public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 1170;

    // `origin` is where the game finds its server, the content server's or a relay's.
    JourneyGame(std::filesystem::path workDir, std::string origin, const JourneyContent& content);

    // Plays `script` to its end, at most for `limit`.
    GameEnded Play(const std::string& script, std::chrono::seconds limit = std::chrono::seconds(150));
    // Starts playing `script` and hands the running game over.
    std::unique_ptr<ChildProcess> Start(const std::string& script);

    // The window of every later run, kWidth × kHeight unless set.
    void SetWindow(int width, int height) {
        _width = width;
        _height = height;
    }
    // Sets an environment variable ("NAME=VALUE") for every later run.
    void AddEnvironment(std::string entry) { _environment.push_back(std::move(entry)); }

    std::filesystem::path DataDir() const { return _work / "data"; }
    // A file in the work folder, for the script's screenshots and dumps.
    std::string File(const std::string& name) const { return (_work / name).string(); }
    std::filesystem::path GalleryFile() const { return DataDir() / "UserData" / "Gallery.save"; }
    // The gallery as `hueprint-tool gallery dump` prints it; throws when the tool refuses the file.
    nlohmann::json Gallery() const;

    // Waits until the script has made `file` (the script's way to say where it is); false after `limit`.
    bool WaitForFile(const std::string& file, std::chrono::seconds limit) const;

private:
    std::vector<std::string> Arguments(const std::string& script);

    std::filesystem::path _work;
    std::string _origin;
    const JourneyContent& _content;
    int _runs = 0;
    int _width = kWidth;
    int _height = kHeight;
    std::vector<std::string> _environment;
};

}  // namespace hp::main::test
