// Captures the engine log for the life of the object, so a test can check what was (or was not) logged.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace spdlog::sinks {
template <typename Mutex>
class ringbuffer_sink;
}

namespace hp::test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    std::vector<std::string> Lines() const;  // each "level|message"
    bool Contains(const std::string& text) const;
    std::string Joined() const;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink<std::mutex>> _sink;
};

}  // namespace hp::test
