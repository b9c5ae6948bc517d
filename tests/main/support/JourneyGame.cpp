#include "main/support/JourneyGame.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace hp::main::test {

JourneyGame::JourneyGame(std::filesystem::path workDir, std::string origin, const JourneyContent& content)
    : _work(std::move(workDir)), _origin(std::move(origin)), _content(content) {
    std::filesystem::create_directories(_work);
}

std::vector<std::string> JourneyGame::Arguments(const std::string& script) {
    const auto scriptFile = _work / ("script-" + std::to_string(++_runs) + ".txt");
    std::ofstream(scriptFile) << script;
    return {BuildProgram("hueprint"),
            "--headless",
            "--window",
            std::to_string(_width) + "x" + std::to_string(_height),
            "--data-dir",
            DataDir().string(),
            "--server",
            _origin,
            "--ca-bundle",
            _content.CaBundle().string(),
            "--automation",
            scriptFile.string()};
}

std::unique_ptr<ChildProcess> JourneyGame::Start(const std::string& script) {
    auto arguments = Arguments(script);
    const auto log = _work / ("game-" + std::to_string(_runs) + ".log");
    std::vector<std::string> environment{"SDL_VIDEODRIVER=offscreen",
                                         "HUEPRINT_CONTENTPATH=" + _content.OfflineDir().string()};
    environment.insert(environment.end(), _environment.begin(), _environment.end());
    return std::make_unique<ChildProcess>(arguments, log, environment, _work);
}

GameEnded JourneyGame::Play(const std::string& script, std::chrono::seconds limit) {
    auto game = Start(script);
    GameEnded ended;
    if (game->WaitForExit(limit)) ended.exitCode = game->ExitCode();
    ended.output = game->Output();
    return ended;
}

nlohmann::json JourneyGame::Gallery() const {
    const auto out = _work / "gallery.json";
    const int exitCode = RunToEnd({BuildProgram("hueprint-tool"), "gallery", "dump", GalleryFile().string()}, out);
    std::ifstream file(out);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (exitCode != 0)
        throw std::runtime_error("hueprint-tool gallery dump failed (" + std::to_string(exitCode) + "): " + text);
    return nlohmann::json::parse(text);
}

bool JourneyGame::WaitForFile(const std::string& file, std::chrono::seconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace hp::main::test
