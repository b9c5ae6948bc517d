// NginxConfig: the nginx configuration that answers the game's API requests from a published static tree.
// nginx cannot compute, so each request's parameters are turned into a file name by `map` blocks: numbers
// are checked with the content server's own patterns, and a timestamp picks its daily list by comparing
// decimal digits against each online day's first second. Pure text building; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content-server/ContentApi.h"

namespace hp::contentpublish {

// A regular expression (without anchors) matching exactly the plain decimal numbers of at most 18 digits
// that are at least `threshold`.
std::string AtLeastPattern(std::uint64_t threshold);

struct NginxInputs {
    struct List {
        std::string key;    // the category id, or the daily folder of a day
        std::size_t count;  // how many levels the list holds
    };
    struct Day {
        std::int64_t day;   // whole days since 1970
        std::size_t count;  // how many levels the daily list of that day holds
    };
    contentserver::ApiPaths paths;
    std::vector<List> categories;
    std::vector<Day> onlineDays;  // ascending
    std::filesystem::path root;   // where the tree's www folder is on the host
};

// The daily folder of the lists that start on `day`.
std::string DailyFolder(std::int64_t day);

// For inclusion inside http { }.
std::string NginxMaps(const NginxInputs& inputs);
// For inclusion inside the server { } that serves the content (its listen and TLS lines are the host's).
std::string NginxLocations(const NginxInputs& inputs);

}  // namespace hp::contentpublish
