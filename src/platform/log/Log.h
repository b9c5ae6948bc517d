// The engine log: one spdlog logger named "hueprint" that writes to standard error. Engine code logs
// through these functions; game code logs through DebugLogger, which adds its tag and the debug-mode
// rule on top. Thread-safe.
#pragma once

#include <memory>
#include <string_view>

#include <spdlog/spdlog.h>

namespace hp::log {

spdlog::logger& Engine();

// Replaces the logger's sinks with `sink` (tests capture the log this way); null restores stderr.
void SetSinkForTests(std::shared_ptr<spdlog::sinks::sink> sink);

template <typename... Args>
void Info(spdlog::format_string_t<Args...> format, Args&&... args) {
    Engine().info(format, std::forward<Args>(args)...);
}
template <typename... Args>
void Warn(spdlog::format_string_t<Args...> format, Args&&... args) {
    Engine().warn(format, std::forward<Args>(args)...);
}
template <typename... Args>
void Error(spdlog::format_string_t<Args...> format, Args&&... args) {
    Engine().error(format, std::forward<Args>(args)...);
}

}  // namespace hp::log
