/*
 * Converts file addresses between their server-relative and whole forms, singly or throughout a
 * JSON answer. Both directions share one test of what counts as relative, so an address resolved
 * against a non-empty host can be turned back with that same host. For a whole answer, the
 * document is parsed, walked recursively and written out again only if some address changed.
 */
#include "content/ServerAddresses.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "content/ApiPayloads.h"

namespace hp::transfer {

namespace {

// The members of the server's records that hold the address of a file.
constexpr std::array<std::string_view, 3> kFileAddressMembers = {"compressed_art_v2", "image512_link",
                                                                 "desert_mirage"};

// "//host/a.zip" is excluded because two slashes begin an address that names its own host.
bool IsServerRelative(std::string_view address) {
    return address.starts_with('/') && !address.starts_with("//");
}

bool ResolveIn(nlohmann::ordered_json& value, std::string_view serverHost) {
    bool changed = false;
    if (value.is_array()) {
        // The recursive call stands before "||" on purpose: the other way round, the first change
        // would short-circuit the walk and leave later elements unresolved.
        for (auto& element : value) changed = ResolveIn(element, serverHost) || changed;
    } else if (value.is_object()) {
        for (auto& [name, member] : value.items()) {
            const bool isAddress = std::find(kFileAddressMembers.begin(), kFileAddressMembers.end(), name) !=
                                   kFileAddressMembers.end();
            if (isAddress && member.is_string() && IsServerRelative(member.get_ref<const std::string&>())) {
                member = ResolveServerAddress(member.get_ref<const std::string&>(), serverHost);
                changed = true;
            } else {
                changed = ResolveIn(member, serverHost) || changed;
            }
        }
    }
    return changed;
}

}  // namespace

std::string ResolveServerAddress(std::string_view address, std::string_view serverHost) {
    if (!IsServerRelative(address)) return std::string(address);
    return std::string(serverHost) + std::string(address);
}

std::optional<std::string> ServerRelativeAddress(std::string_view address, std::string_view serverHost) {
    if (serverHost.empty() || !address.starts_with(serverHost)) return std::nullopt;
    std::string_view rest = address.substr(serverHost.size());
    if (!IsServerRelative(rest)) return std::nullopt;
    return std::string(rest);
}

fs::Bytes ResolvePackagedAnswer(const fs::Bytes& answer, std::string_view serverHost) {
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(AsText(answer), nullptr, false);
    // The parser is told not to throw, so invalid JSON arrives as a discarded value.
    if (document.is_discarded() || !ResolveIn(document, serverHost)) return answer;
    const std::string text = document.dump();
    return fs::Bytes(text.begin(), text.end());
}

}  // namespace hp::transfer
