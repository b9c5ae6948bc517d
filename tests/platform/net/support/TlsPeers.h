// Real TLS peers for the HTTP tests, all on 127.0.0.1 and all made at test time in the test's directory:
// TestPki runs the `openssl` program to make a test authority and certificates; OpenSslWebServer
// (`openssl s_server -WWW`) and NginxServer serve a folder over HTTPS as child processes that are stopped
// when the object goes. Tests skip, saying why, when a program is not installed. Header-only; test thread.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace hp::test {

// The program's full path from PATH, /usr/sbin or /sbin (where Debian puts nginx), or nullopt.
inline std::optional<std::filesystem::path> FindProgram(const std::string& name) {
    std::vector<std::string> folders{"/usr/sbin", "/sbin"};
    if (const char* path = std::getenv("PATH")) {
        std::stringstream list(path);
        for (std::string folder; std::getline(list, folder, ':');) folders.insert(folders.end() - 2, folder);
    }
    for (const auto& folder : folders) {
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// A port that was free a moment ago; good enough on loopback for a child that binds it at once.
inline int FreeLoopbackPort() {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

inline bool AcceptsConnections(int port, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        if (connected) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A child process in `folder`, with standard output and error going to `logFile`; stopped (SIGTERM, then
// SIGKILL after two seconds) and reaped on destruction.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                 const std::filesystem::path& logFile) {
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::string folderText = folder.string();
        std::string logText = logFile.string();
        _pid = ::fork();
        if (_pid < 0) throw std::runtime_error("fork failed");
        if (_pid == 0) {
            // Only async-signal-safe calls between fork and exec: the test process has threads.
            if (::chdir(folderText.c_str()) != 0) ::_exit(126);
            int log = ::open(logText.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (log >= 0) {
                ::dup2(log, 1);
                ::dup2(log, 2);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~ChildProcess() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        for (int waited = 0; waited < 200; ++waited) {
            if (::waitpid(_pid, nullptr, WNOHANG) == _pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running() const { return _pid > 0 && ::waitpid(_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t _pid = -1;
};

// Keys and certificates, made with the openssl program in `folder`: a test authority, a server certificate
// it signed for 127.0.0.1 and localhost, one it signed for another host name, and a self-signed one.
class TestPki {
public:
    explicit TestPki(const std::filesystem::path& folder) : _folder(folder) {
        auto openssl = FindProgram("openssl");
        if (!openssl) throw std::runtime_error("openssl is not installed");
        _openssl = openssl->string();
        std::filesystem::create_directories(folder);
        const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        Run("req -x509" + ec +
            " -keyout ca.key -out ca.pem -days 2 -subj \"/CN=Hueprint Test Authority\""
            " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
        Sign("server", "IP:127.0.0.1,DNS:localhost", ec);
        Sign("elsewhere", "DNS:elsewhere.invalid", ec);
        Run("req -x509" + ec +
            " -keyout self.key -out self.pem -days 2 -subj /CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1");
    }

    std::string Authority() const { return (_folder / "ca.pem").string(); }
    std::string Certificate(const std::string& name) const { return (_folder / (name + ".pem")).string(); }
    std::string Key(const std::string& name) const { return (_folder / (name + ".key")).string(); }

private:
    void Sign(const std::string& name, const std::string& altNames, const std::string& ec) {
        WriteText(_folder / (name + ".ext"),
                  "subjectAltName=" + altNames + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        Run("req" + ec + " -keyout " + name + ".key -out " + name + ".csr -subj /CN=" + name);
        Run("x509 -req -in " + name + ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -out " + name +
            ".pem -extfile " + name + ".ext");
    }
    void Run(const std::string& arguments) {
        std::string command =
            "cd '" + _folder.string() + "' && '" + _openssl + "' " + arguments + " >>openssl.log 2>&1";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("openssl " + arguments + " failed; see " + (_folder / "openssl.log").string());
    }

    std::filesystem::path _folder;
    std::string _openssl;
};

// `openssl s_server -WWW`: answers "GET /name" with the file `name` of `root` over HTTPS, one connection at a
// time, HTTP/1.0 and no ranges.
class OpenSslWebServer {
public:
    OpenSslWebServer(const std::filesystem::path& root, const std::string& certificate, const std::string& key)
        : _port(FreeLoopbackPort()),
          _process({FindProgram("openssl").value().string(), "s_server", "-quiet", "-WWW", "-accept",
                    "127.0.0.1:" + std::to_string(_port), "-cert", certificate, "-key", key},
                   root, root.parent_path() / ("s_server-" + std::to_string(_port) + ".log")) {
        if (!AcceptsConnections(_port, std::chrono::seconds(5)))
            throw std::runtime_error("openssl s_server did not start");
    }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(_port) + path; }

private:
    int _port;
    ChildProcess _process;
};

// nginx in the foreground with everything it writes (pid, logs, temporary files) inside `folder`, serving
// `root` over HTTPS with ranges, as a static file server does.
class NginxServer {
public:
    NginxServer(const std::filesystem::path& folder, const std::filesystem::path& root, const std::string& certificate,
                const std::string& key)
        : _port(FreeLoopbackPort()), _process(Start(folder, root, certificate, key, _port)) {
        if (!AcceptsConnections(_port, std::chrono::seconds(5)))
            throw std::runtime_error("nginx did not start; see " + (folder / "error.log").string());
    }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(_port) + path; }

private:
    static ChildProcess Start(const std::filesystem::path& folder, const std::filesystem::path& root,
                              const std::string& certificate, const std::string& key, int port) {
        std::filesystem::create_directories(folder / "temp");
        const std::string dir = folder.string();
        WriteText(folder / "nginx.conf",
                  "daemon off;\n"
                  "master_process off;\n"
                  "pid " +
                      dir +
                      "/nginx.pid;\n"
                      "error_log " +
                      dir +
                      "/error.log info;\n"
                      "events { worker_connections 64; }\n"
                      "http {\n"
                      "  access_log " +
                      dir +
                      "/access.log;\n"
                      "  client_body_temp_path " +
                      dir +
                      "/temp/body;\n"
                      "  proxy_temp_path " +
                      dir +
                      "/temp/proxy;\n"
                      "  fastcgi_temp_path " +
                      dir +
                      "/temp/fastcgi;\n"
                      "  uwsgi_temp_path " +
                      dir +
                      "/temp/uwsgi;\n"
                      "  scgi_temp_path " +
                      dir +
                      "/temp/scgi;\n"
                      "  default_type application/octet-stream;\n"
                      "  server {\n"
                      "    listen 127.0.0.1:" +
                      std::to_string(port) +
                      " ssl;\n"
                      "    ssl_certificate " +
                      certificate +
                      ";\n"
                      "    ssl_certificate_key " +
                      key +
                      ";\n"
                      "    root " +
                      root.string() +
                      ";\n"
                      "  }\n"
                      "}\n");
        return ChildProcess(
            {FindProgram("nginx").value().string(), "-p", dir, "-c", dir + "/nginx.conf", "-e", dir + "/error.log"},
            folder, folder / "nginx.out");
    }

    int _port;
    ChildProcess _process;
};

}  // namespace hp::test
