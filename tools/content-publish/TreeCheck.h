// TreeCheck: checks a published tree (Publisher.h) against a running server — the content server, or nginx
// or a CDN serving the tree — the way the game would use it: every page of the tree is requested as the game
// requests it (signed, with the game's parameters), and every file under /files/; each must be answered with
// 200 and exactly the tree's bytes. The nginx fallbacks (an unknown category, a page past the end) are not
// pages of the catalogue and are not requested. Blocking network I/O; any one thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/BuildSettings.h"

namespace hp::contentpublish {

struct TreeCheckOptions {
    std::filesystem::path tree;         // the folder `publish` wrote (holding www/)
    std::string origin;                 // the server to ask, e.g. "https://cdn.example.org", no final "/"
    std::filesystem::path extraCaBundle;  // an authority trusted besides the system's; empty: none
};

struct TreeCheckReport {
    int pages = 0;  // API answers compared
    int files = 0;  // packages, thumbnails and banner images compared
    std::vector<std::string> problems;

    bool Ok() const { return problems.empty() && pages > 0; }
};

TreeCheckReport CheckPublishedTree(const app::BuildSettings& settings, const TreeCheckOptions& options);

}  // namespace hp::contentpublish
