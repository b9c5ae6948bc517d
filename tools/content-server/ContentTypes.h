// ContentTypes: the Content-Type of each kind of file the content server hands out, by file extension. The
// published nginx configuration writes the same table, so both servers label a file alike. Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hp::contentserver {

// Extension (lower case, no dot) → type.
const std::vector<std::pair<std::string_view, std::string_view>>& ContentTypes();

// The type of a file by its name's extension; application/octet-stream when unknown.
std::string ContentTypeOf(std::string_view fileName);

}  // namespace hp::contentserver
