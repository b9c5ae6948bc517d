#include "main/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <thread>

#include "platform/fs/ExecutableDirectory.h"

extern char** environ;

namespace hp::main::test {

std::string BuildProgram(const std::string& name) {
    const auto path = fs::ExecutableDirectory() / name;
    if (!std::filesystem::exists(path))
        throw std::runtime_error(path.string() + " is missing; build the target " + name + " first");
    return path.string();
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                           const std::vector<std::string>& environment, const std::filesystem::path& workingDirectory)
    : _output(output) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        variables[text.substr(0, text.find('='))] = text;
    }
    for (const std::string& text : environment) variables[text.substr(0, text.find('='))] = text;
    std::vector<std::string> envText;
    for (auto& [name, text] : variables) envText.push_back(text);

    std::vector<char*> argv, envp;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (auto& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);
    const std::string outputText = output.string();
    const std::string directoryText = workingDirectory.string();

    _pid = ::fork();
    if (_pid < 0) throw std::runtime_error("fork failed");
    if (_pid == 0) {
        // Only async-signal-safe calls between fork and exec: the test process has threads.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = ::open(outputText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        if (!directoryText.empty() && ::chdir(directoryText.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (_pid <= 0 || Reap()) return;
    Signal(SIGTERM);
    if (!WaitForExit(std::chrono::seconds(5))) {
        Signal(SIGKILL);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
}

std::string ChildProcess::Output() const {
    std::ifstream file(_output, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Reap()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void ChildProcess::Signal(int signal) const {
    if (_pid > 0 && !_exited) ::kill(_pid, signal);
}

bool ChildProcess::Reap() {
    if (_exited) return true;
    int status = 0;
    if (::waitpid(_pid, &status, WNOHANG) != _pid) return false;
    _exited = true;
    _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

int RunToEnd(const std::vector<std::string>& arguments, const std::filesystem::path& output,
             std::chrono::milliseconds limit) {
    ChildProcess program(arguments, output);
    if (!program.WaitForExit(limit)) return -1;
    return program.ExitCode();
}

}  // namespace hp::main::test
