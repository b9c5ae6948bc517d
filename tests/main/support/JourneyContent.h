// JourneyContent: a small content directory for the journeys, made the way a real one is: levels made by
// hueprint-levelgen from drawings written here, catalog.json, the local authority from `hueprint-content tls`
// and the offline first-launch content from `hueprint-content offline`, which serves a server at any address.
//
// The catalogue: "Shapes" (the real levels), "For You" (every level, second in the bar so that starting on
// it is a choice) and "Patterns" (generated records that reuse the rings level's package and thumbnail). "For You"
// holds 60 levels (61 with the big one), newest first: the big level when asked for, shapes, rings, then the
// patterns, so that its list takes two pages. Test thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hp::main::test {

struct ContentOptions {
    // A level with hundreds of regions and a package of some 650 KB, newest of all, for interrupted downloads.
    bool bigLevel = false;
    // The online time of the newest level (seconds since 1970, local time taken as UTC); the others keep their
    // distances from it. By default the levels went online in February 2026.
    std::optional<std::int64_t> newestOnline;
};

class JourneyContent {
public:
    static constexpr const char* kShapes = "lvl-shapes";
    static constexpr const char* kRings = "lvl-rings";
    static constexpr const char* kBig = "lvl-big";
    static constexpr int kPatterns = 58;
    static constexpr const char* kForYou = "For You";

    // Makes the levels, the catalogue and the authority in `dir`; throws when a tool fails.
    explicit JourneyContent(std::filesystem::path dir, ContentOptions options = {});

    const std::filesystem::path& Dir() const { return _dir; }
    std::filesystem::path CaBundle() const { return _dir / "tls" / "ca.pem"; }
    std::filesystem::path OfflineDir() const { return _dir / "offline"; }
    // Writes the offline content, whose addresses are relative to whatever server the game uses.
    void WriteOffline() const;

    // The uuids of "For You" in the server's order.
    const std::vector<std::string>& ForYou() const { return _forYou; }
    // How many regions a real level has, as hueprint-levelgen reported.
    int RegionCount(const std::string& uuid) const { return _regions.at(uuid); }
    std::uintmax_t PackageSize(const std::string& uuid) const;
    static std::string PackagePath(const std::string& uuid) { return "/files/levels/" + uuid + ".zip"; }
    static std::string ThumbnailPath(const std::string& uuid) { return "/files/levels/" + uuid + "_thumb.webp"; }
    static std::string PatternUuid(int index);
    // The start of the target of a request for a page of the category with that id, as the game signs it.
    static std::string CategoryPageRequest(int categoryId);
    // The start of the target of a request for a page of the daily list.
    static std::string DailyPageRequest();
    static constexpr int kForYouId = 1;

private:
    void MakeLevel(const std::string& uuid, const std::string& drawing, bool colored);
    void WriteCatalog(const ContentOptions& options);

    std::filesystem::path _dir;
    std::vector<std::string> _forYou;
    std::map<std::string, int> _regions;
};

}  // namespace hp::main::test
