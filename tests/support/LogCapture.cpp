#include "support/LogCapture.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include "platform/log/Log.h"

namespace hp::test {

LogCapture::LogCapture() : _sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000)) {
    _sink->set_pattern("%l|%v");
    log::SetSinkForTests(_sink);
}

LogCapture::~LogCapture() { log::SetSinkForTests(nullptr); }

std::vector<std::string> LogCapture::Lines() const {
    auto lines = _sink->last_formatted();
    for (auto& line : lines)
        if (!line.empty() && line.back() == '\n') line.pop_back();
    return lines;
}

bool LogCapture::Contains(const std::string& text) const { return Joined().find(text) != std::string::npos; }

std::string LogCapture::Joined() const {
    std::string all;
    for (const auto& line : Lines()) all += line + "\n";
    return all;
}

}  // namespace hp::test
