/*
 * One pass over the map collects each region's area, stencil bounds and roomiest pixel. The areas,
 * summed by palette entry, then decide the order and so the numbers of the colour groups. Only
 * after that can the regions be written out, because a region's font size depends on its group's
 * number.
 */
#include "levelgen/LevelLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "levelgen/Geometry.h"
#include "levelgen/NumberLabel.h"
#include "platform/Assert.h"

namespace hp::levelgen {

namespace {

struct RegionStats {
    std::int64_t area = 0;  // every pixel of the region, boundary included
    // The bounds start inside out, so the first pixel counted sets them all.
    PixelBounds bounds{std::numeric_limits<int>::max(), -1, std::numeric_limits<int>::max(), -1};
    // Below any real distance, so the first pixel off the boundary becomes the pole. A region
    // without one keeps −1, which the assertion in LayOutLevel catches.
    float room = -1.0f;  // the interior distance at the pole
    int poleX = 0, poleY = 0;
};

std::vector<RegionStats> Measure(const RegionMap& map, const cv::Mat& boundary, const cv::Mat& distance) {
    // Indexed by region id; slot 0 belongs to the ground and stays untouched.
    std::vector<RegionStats> stats(map.entry.size());
    for (int y = 0; y < map.ids.rows; ++y) {
        const int* row = map.ids.ptr<int>(y);
        const std::uint8_t* edge = boundary.ptr<std::uint8_t>(y);
        for (int x = 0; x < map.ids.cols; ++x) {
            if (row[x] == 0) continue;
            RegionStats& region = stats[row[x]];
            ++region.area;
            // Boundary pixels count towards the area above, but not towards the box or the pole,
            // as the stencil leaves them out.
            if (edge[x] != 0) continue;
            region.bounds.left = std::min(region.bounds.left, x);
            region.bounds.right = std::max(region.bounds.right, x);
            region.bounds.top = std::min(region.bounds.top, y);
            region.bounds.bottom = std::max(region.bounds.bottom, y);
            float room = InteriorDistance(distance, x, y);
            // Strictly greater, so among equally roomy pixels the first in row order wins and the
            // result is repeatable.
            if (room > region.room) {
                region.room = room;
                region.poleX = x;
                region.poleY = y;
            }
        }
    }
    return stats;
}

}  // namespace

Level LayOutLevel(const RegionMap& map, const std::vector<Rgb>& palette, const cv::Mat& boundary,
                  const cv::Mat& distance) {
    std::vector<RegionStats> stats = Measure(map, boundary, distance);

    // Groups: the palette entries that have regions, by total area, largest first; equal areas by colour.
    std::vector<std::int64_t> entryArea(palette.size(), 0);
    std::vector<bool> entryUsed(palette.size(), false);
    for (int id = 1; id <= map.Count(); ++id) {
        entryArea[map.entry[id]] += stats[id].area;
        entryUsed[map.entry[id]] = true;
    }
    std::vector<int> entries;
    for (int entry = 0; entry < static_cast<int>(palette.size()); ++entry)
        if (entryUsed[entry]) entries.push_back(entry);
    std::sort(entries.begin(), entries.end(), [&](int one, int other) {
        if (entryArea[one] != entryArea[other]) return entryArea[one] > entryArea[other];
        return palette[one].Packed() < palette[other].Packed();
    });
    Level level;
    std::vector<int> groupOfEntry(palette.size(), 0);
    for (int entry : entries) {
        // Taken before the push, so the first group is number 1. Entries without regions keep 0.
        groupOfEntry[entry] = static_cast<int>(level.groups.size()) + 1;
        level.groups.push_back({groupOfEntry[entry], palette[entry], {}});
    }

    for (int id = 1; id <= map.Count(); ++id) {
        const RegionStats& region = stats[id];
        HP_ASSERT(region.room > 0,
                  "every region needs a pixel off its boundary; merge the map with MergeRegions first");
        int group = groupOfEntry[map.entry[id]];
        LevelRegion out;
        out.index = id;
        out.group = group;
        out.box = ToPackageBox(region.bounds);
        // A room of 10 leaves 8 for the text, which is the group's number, not the region's index.
        out.fontSize = FontSizeFor(region.room - kNumberClearance, group);
        // The centre of the pole's pixel.
        out.numberX = static_cast<float>(region.poleX) + 0.5f;
        out.numberY = static_cast<float>(region.poleY) + 0.5f;
        level.regions.push_back(out);
        // Ids ascend in this loop, which is what keeps level.regions and every group's list
        // ascending.
        level.groups[group - 1].regions.push_back(id);
    }
    return level;
}

}  // namespace hp::levelgen
