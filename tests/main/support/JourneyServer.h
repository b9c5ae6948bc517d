// JourneyServer: the real hueprint-content-server for the journeys, serving a content directory on
// 127.0.0.1 with the directory's local authority. The first start takes a free port; later starts (after a
// kill) take the same one, so the addresses the game keeps stay valid. Its access log spans every start.
// Test thread; Kill may also come from a relay's thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/support/ChildProcess.h"

namespace hp::main::test {

struct ServerBehaviour {
    int latencyMs = 0;
    double failRate = 0;
};

// One line of the access log: `ADDR "GET TARGET" STATUS BYTES`.
struct AccessLogLine {
    std::string target;
    int status = 0;
    long long bytes = 0;
};

class JourneyServer {
public:
    // Starts at once; throws when the server does not come up.
    explicit JourneyServer(std::filesystem::path contentDir, ServerBehaviour behaviour = {});

    int Port() const { return _port; }
    std::string Origin() const { return "https://127.0.0.1:" + std::to_string(_port); }

    // SIGKILL: the server ends at once, in the middle of whatever it was sending.
    void Kill() const;
    // Starts the server again on its port, with `behaviour`.
    void Restart(ServerBehaviour behaviour = {});

    // Every request answered by every start so far, oldest first.
    std::vector<AccessLogLine> AccessLog() const;
    // The requests whose target starts with `prefix`.
    std::vector<AccessLogLine> Requests(const std::string& prefix) const;

private:
    void Start(ServerBehaviour behaviour);

    std::filesystem::path _dir;
    int _port = 0;
    std::vector<std::filesystem::path> _logs;
    std::unique_ptr<ChildProcess> _process;
};

}  // namespace hp::main::test
