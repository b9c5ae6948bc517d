#include "load/SlowClients.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace hp::load {

namespace {

using namespace std::chrono_literals;

int PortOf(const std::string& origin) { return std::stoi(origin.substr(origin.rfind(':') + 1)); }

size_t Discard(char*, size_t, size_t size, void*) { return size; }

int ProgressOrStop(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

}  // namespace

SlowClients::SlowClients(int count, const std::string& origin, const std::string& path, const std::string& authority) {
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            _threads.emplace_back([this, port = PortOf(origin)] { Send(port); });
        else
            _threads.emplace_back([this, url = origin + path, authority] { Read(url, authority); });
    }
}

SlowClients::~SlowClients() {
    _stop = true;
    for (auto& thread : _threads) thread.join();
}

void SlowClients::Send(int port) {
    // The start of a TLS ClientHello, then more of it, never finished.
    static constexpr unsigned char kHello[] = {0x16, 0x03, 0x01, 0x02, 0x00, 0x01, 0x00, 0x01, 0xfc, 0x03, 0x03};
    while (!_stop) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            for (std::size_t sent = 0; !_stop; ++sent) {
                const unsigned char byte = sent < sizeof kHello ? kHello[sent] : 0x00;
                if (::send(socket, &byte, 1, MSG_NOSIGNAL) != 1) break;
                std::this_thread::sleep_for(300ms);
            }
        } else {
            std::this_thread::sleep_for(100ms);
        }
        ::close(socket);
    }
}

void SlowClients::Read(std::string url, std::string authority) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, authority.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(curl, CURLOPT_MAX_RECV_SPEED_LARGE, curl_off_t{4096});
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ProgressOrStop);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &_stop);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    while (!_stop)
        if (curl_easy_perform(curl) != CURLE_OK && !_stop) std::this_thread::sleep_for(100ms);
    curl_easy_cleanup(curl);
}

}  // namespace hp::load
