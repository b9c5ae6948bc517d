#include "app/DebugLogger.h"

#include "app/AppModel.h"
#include "platform/log/Log.h"

namespace hp::app {

void DebugLogger::Log(std::string_view message) const {
    if (_enableLog) Log(message, _name);
}
void DebugLogger::LogWarning(std::string_view message) const {
    if (_enableLog) LogWarning(message, _name);
}
void DebugLogger::LogError(std::string_view message) const {
    if (_enableLog) LogError(message, _name);
}

void DebugLogger::Log(std::string_view message, std::string_view name) {
    if (AppModel::DebugMode()) log::Info("[{0}] {1}", name, message);
}
void DebugLogger::LogWarning(std::string_view message, std::string_view name) {
    if (AppModel::DebugMode()) log::Warn("[{0}] {1}", name, message);
}
void DebugLogger::LogError(std::string_view message, std::string_view name) {
    if (AppModel::DebugMode()) log::Error("[{0}] {1}", name, message);
}

}  // namespace hp::app
