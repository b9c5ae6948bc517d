// CuttingRelay: a TCP relay on 127.0.0.1 that passes every connection on to a port of 127.0.0.1 byte for
// byte, TLS and all, and cuts one answer short. The first time the server sends more than `cutAfter` bytes
// without the client sending anything in between — one long answer, such as a package — it holds the rest
// back, runs `onCut` (which may kill the server) and drops that connection, so the client sees the server
// go in the middle of the answer. Connections made while the server is down are closed at once. It stops
// by itself when it goes. Its threads run the connections; the test thread makes and destroys it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hp::main::test {

class CuttingRelay {
public:
    CuttingRelay(int targetPort, std::size_t cutAfter, std::function<void()> onCut);
    ~CuttingRelay();
    CuttingRelay(const CuttingRelay&) = delete;
    CuttingRelay& operator=(const CuttingRelay&) = delete;

    int Port() const { return _port; }
    bool HasCut() const { return _cut; }

private:
    void Accept();
    void Relay(int client);

    int _targetPort;
    std::size_t _cutAfter;
    std::function<void()> _onCut;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop = false;
    std::atomic<bool> _cut = false;
    std::mutex _threadsMutex;
    std::vector<std::thread> _threads;
    std::thread _acceptor;
};

}  // namespace hp::main::test
