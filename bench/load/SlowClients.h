// SlowClients: connections that hold a server's resources as long as they can while the load run goes on.
// Half are slow senders, which trickle the bytes of a TLS hello one every few hundred milliseconds and
// start again when the server drops them; half are slow readers, which download a package at a few KB per
// second. They run on their own threads from construction until the object goes. Any thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace hp::load {

class SlowClients {
public:
    // `origin` is https://127.0.0.1:PORT; `authority` the CA bundle for the readers.
    SlowClients(int count, const std::string& origin, const std::string& path, const std::string& authority);
    ~SlowClients();
    SlowClients(const SlowClients&) = delete;
    SlowClients& operator=(const SlowClients&) = delete;

private:
    void Send(int port);
    void Read(std::string url, std::string authority);

    std::atomic<bool> _stop = false;
    std::vector<std::thread> _threads;
};

}  // namespace hp::load
