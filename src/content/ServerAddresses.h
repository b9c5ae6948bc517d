// ServerAddresses: the offline content installed with the game cannot know which server the game will use
// (`--server`, HUEPRINT_SERVERHOST, any port or host), so it names its files relative to the server
// ("/files/levels/a.zip"). When the cache system seeds its answers from it, these addresses get the server's
// base address in front, as the server itself would have written them, and the packaged thumbnails stay
// found under the addresses they were packaged with. Pure functions; any thread.
//
//   ResolveServerAddress("/files/a.zip", "https://127.0.0.1:47801")  // "https://127.0.0.1:47801/files/a.zip"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/AtomicFile.h"

namespace hp::transfer {

// `serverHost` + `address` when the address is relative to the server (it starts with one "/"); any other
// address is answered as it is.
std::string ResolveServerAddress(std::string_view address, std::string_view serverHost);

// The address relative to the server ("/files/...") of an address on `serverHost`; nullopt for any other.
std::optional<std::string> ServerRelativeAddress(std::string_view address, std::string_view serverHost);

// A packaged answer — launch data or a page of level records — with the file addresses it carries (packages,
// thumbnails, banner images) resolved. An answer that holds no relative address, or is no JSON, is answered
// byte for byte.
fs::Bytes ResolvePackagedAnswer(const fs::Bytes& answer, std::string_view serverHost);

}  // namespace hp::transfer
