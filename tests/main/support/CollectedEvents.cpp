/*
 * Reads back what the content program recorded, by running its event listing through a pipe and
 * parsing one JSON value per line, and separately encodes bytes as Base64.
 */
#include "main/support/CollectedEvents.h"

#include <cstdio>
#include <memory>

#include "main/support/ChildProcess.h"

namespace hp::main::test {

std::vector<nlohmann::json> CollectedEvents(const std::filesystem::path& contentDir) {
    const std::string command = BuildProgram("hueprint-content") + " events --content " + contentDir.string();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::vector<nlohmann::json> events;
    if (!pipe) return events;
    std::string line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        line += buffer;
        // A record longer than 4095 characters comes in several reads, so parsing waits until the
        // newline has arrived.
        if (line.back() != '\n') continue;
        events.push_back(nlohmann::json::parse(line));
        line.clear();
    }
    return events;
}

std::string Base64(const std::string& text) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        // Three bytes fill 24 bits, cut into four 6-bit indexes; missing bytes count as zero and
        // show as '='. "M" gives 19 and 16, hence TQ==.
        unsigned value = static_cast<unsigned char>(text[i]) << 16;
        if (i + 1 < text.size()) value |= static_cast<unsigned char>(text[i + 1]) << 8;
        if (i + 2 < text.size()) value |= static_cast<unsigned char>(text[i + 2]);
        out += kAlphabet[(value >> 18) & 63];
        out += kAlphabet[(value >> 12) & 63];
        out += i + 1 < text.size() ? kAlphabet[(value >> 6) & 63] : '=';
        out += i + 2 < text.size() ? kAlphabet[value & 63] : '=';
    }
    return out;
}

}  // namespace hp::main::test
