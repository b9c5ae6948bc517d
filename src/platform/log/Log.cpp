#include "platform/log/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace hp::log {

namespace {
std::shared_ptr<spdlog::sinks::sink> StandardErrorSink() {
    static auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    return sink;
}

std::shared_ptr<spdlog::logger> MakeLogger() {
    auto logger = std::make_shared<spdlog::logger>("hueprint", StandardErrorSink());
    logger->set_level(spdlog::level::trace);
    logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
    return logger;
}
}  // namespace

spdlog::logger& Engine() {
    static auto logger = MakeLogger();
    return *logger;
}

void SetSinkForTests(std::shared_ptr<spdlog::sinks::sink> sink) {
    auto& sinks = Engine().sinks();
    sinks.clear();
    sinks.push_back(sink ? std::move(sink) : StandardErrorSink());
}

}  // namespace hp::log
