// ChildProcess: one of the build's programs run in the background for the journeys, its standard output and
// error in a file. It is killed when the test process dies and stopped (SIGTERM, then SIGKILL) when the
// object goes, so that nothing outlives its test. The test thread owns it; Signal may come from any thread.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace hp::main::test {

// The path of a program built beside the test program; throws when it has not been built.
std::string BuildProgram(const std::string& name);

class ChildProcess {
public:
    // `arguments` starts with the program's path; `environment` holds "NAME=value" entries that are added to
    // (or replace those of) the test's own environment; `workingDirectory`, when given, is where it runs.
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                 const std::vector<std::string>& environment = {}, const std::filesystem::path& workingDirectory = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Everything the program has written so far.
    std::string Output() const;
    // Whether it has ended within `limit`.
    bool WaitForExit(std::chrono::milliseconds limit);
    void Signal(int signal) const;
    pid_t Pid() const { return _pid; }
    // Once it has ended: its exit code, or 128 + the signal that ended it.
    int ExitCode() const { return _exitCode; }

private:
    bool Reap();

    std::filesystem::path _output;
    pid_t _pid = -1;
    std::atomic<bool> _exited = false;
    int _exitCode = -1;
};

// Runs a program to its end (killing it after `limit`); answers its exit code, -1 when it had to be killed.
int RunToEnd(const std::vector<std::string>& arguments, const std::filesystem::path& output,
             std::chrono::milliseconds limit = std::chrono::minutes(1));

}  // namespace hp::main::test
