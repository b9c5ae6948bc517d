// DebugLogger: the game's logger. An instance carries a tag (usually its component's name) and an enable
// flag; it writes "[tag] message" to the engine log at the information, warning or error level, and only
// in debug mode (AppModel::DebugMode). Outside debug mode it writes nothing. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace hp::app {

class DebugLogger {
public:
    DebugLogger(std::string name, bool enableLog) : _name(std::move(name)), _enableLog(enableLog) {}

    void Log(std::string_view message) const;
    void LogWarning(std::string_view message) const;
    void LogError(std::string_view message) const;

    static void Log(std::string_view message, std::string_view name);
    static void LogWarning(std::string_view message, std::string_view name);
    static void LogError(std::string_view message, std::string_view name);

private:
    std::string _name;
    bool _enableLog;
};

}  // namespace hp::app
