#include "levelgen/Merge.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "levelgen/Geometry.h"

namespace hp::levelgen {

namespace {

struct Measures {
    std::vector<std::int64_t> area;
    std::vector<float> radius;  // the largest interior distance of any of the region's pixels
};

Measures Measure(const RegionMap& map, const Progress& progress) {
    cv::Mat distance = BoundaryDistance(BoundaryPixels(map.ids));
    progress.At(0.5f);
    Measures measures{std::vector<std::int64_t>(map.entry.size(), 0), std::vector<float>(map.entry.size(), 0.0f)};
    for (int y = 0; y < map.ids.rows; ++y) {
        progress.AtStep(map.ids.rows + y, 2 * map.ids.rows);
        const int* row = map.ids.ptr<int>(y);
        for (int x = 0; x < map.ids.cols; ++x) {
            ++measures.area[row[x]];
            float& radius = measures.radius[row[x]];
            radius = std::max(radius, InteriorDistance(distance, x, y));
        }
    }
    return measures;
}

// Each region listed in `wanted` gets the ids of the regions it touches (4-neighbours), without repeats.
std::vector<std::vector<int>> Neighbours(const RegionMap& map, const std::vector<char>& wanted) {
    std::vector<std::vector<int>> neighbours(map.entry.size());
    auto touch = [&](int one, int other) {
        if (wanted[one]) neighbours[one].push_back(other);
        if (wanted[other]) neighbours[other].push_back(one);
    };
    for (int y = 0; y < map.ids.rows; ++y) {
        const int* row = map.ids.ptr<int>(y);
        const int* below = y + 1 < map.ids.rows ? map.ids.ptr<int>(y + 1) : nullptr;
        for (int x = 0; x < map.ids.cols; ++x) {
            if (x + 1 < map.ids.cols && row[x + 1] != row[x]) touch(row[x], row[x + 1]);
            if (below != nullptr && below[x] != row[x]) touch(row[x], below[x]);
        }
    }
    for (auto& list : neighbours) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return neighbours;
}

// Which regions touch another region of their own palette entry (4-neighbours).
std::vector<char> WithSiblings(const RegionMap& map) {
    std::vector<char> sibling(map.entry.size(), 0);
    auto touch = [&](int one, int other) {
        if (one != other && map.entry[one] == map.entry[other]) sibling[one] = sibling[other] = 1;
    };
    for (int y = 0; y < map.ids.rows; ++y) {
        const int* row = map.ids.ptr<int>(y);
        const int* below = y + 1 < map.ids.rows ? map.ids.ptr<int>(y + 1) : nullptr;
        for (int x = 0; x < map.ids.cols; ++x) {
            if (x + 1 < map.ids.cols) touch(row[x], row[x + 1]);
            if (below != nullptr) touch(row[x], below[x]);
        }
    }
    return sibling;
}

// One round: every region that breaks a rule joins its largest neighbour. Answers false when nothing joined.
bool MergeOnce(RegionMap& map, const MergeRules& rules, const Progress& progress) {
    const int count = map.Count();
    Measures measures = Measure(map, progress.Span(0.0f, 0.6f));
    std::vector<char> thin(count + 1, 0), candidate(count + 1, 0), forced(count + 1, 0);
    // The line art's pseudo-region is never painted, so it neither merges nor counts towards the limit.
    std::vector<char> lineArt(count + 1, 0);
    int regions = count, candidates = 0;
    for (int id = 1; id <= count; ++id) {
        if (map.entry[id] == kLineArtEntry) {
            lineArt[id] = 1;
            --regions;
            continue;
        }
        thin[id] = measures.radius[id] < rules.minInteriorRadius;
        candidate[id] = thin[id] || measures.area[id] < rules.minArea;
        candidates += candidate[id];
    }
    // Past the region limit the smallest of the remaining regions go too.
    if (regions - candidates > rules.maxRegions) {
        // Keeping colours, only a region with a sibling can go; the rest would be chosen in vain.
        const std::vector<char> sibling = rules.keepColours ? WithSiblings(map) : std::vector<char>();
        std::vector<int> bySize;
        for (int id = 1; id <= count; ++id)
            if (!candidate[id] && !lineArt[id] && (!rules.keepColours || sibling[id])) bySize.push_back(id);
        std::sort(bySize.begin(), bySize.end(), [&](int one, int other) {
            return measures.area[one] != measures.area[other] ? measures.area[one] < measures.area[other] : one < other;
        });
        for (std::size_t i = 0; regions - candidates > rules.maxRegions && i < bySize.size(); ++i, ++candidates)
            candidate[bySize[i]] = forced[bySize[i]] = 1;
    }
    if (candidates == 0) return false;

    std::vector<std::vector<int>> neighbours = Neighbours(map, candidate);
    progress.At(0.75f);
    std::vector<int> order;
    for (int id = 1; id <= count; ++id)
        if (candidate[id]) order.push_back(id);
    std::sort(order.begin(), order.end(), [&](int one, int other) {
        return measures.area[one] != measures.area[other] ? measures.area[one] < measures.area[other] : one < other;
    });

    std::vector<int> parent(count + 1);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int id) {
        while (parent[id] != id) id = parent[id] = parent[parent[id]];
        return id;
    };
    std::vector<std::int64_t> area = measures.area;
    bool joined = false;
    for (int id : order) {
        // A region that has grown big enough from the specks it took in may stay, unless it is thin.
        if (!thin[id] && !forced[id] && area[id] >= rules.minArea) continue;
        int best = -1;
        for (int neighbour : neighbours[id]) {
            int root = find(neighbour);
            if (root == id || (rules.keepColours && map.entry[root] != map.entry[id])) continue;
            if (best < 0 || area[root] > area[best] || (area[root] == area[best] && root < best)) best = root;
        }
        if (best < 0) continue;
        parent[id] = best;
        area[best] += area[id];
        joined = true;
    }
    if (!joined) return false;

    progress.At(0.85f);
    for (int y = 0; y < map.ids.rows; ++y) {
        int* row = map.ids.ptr<int>(y);
        for (int x = 0; x < map.ids.cols; ++x) row[x] = find(row[x]);
    }
    RenumberInScanOrder(map);
    progress.At(1.0f);
    return true;
}

}  // namespace

void MergeRegions(RegionMap& map, const MergeRules& rules, const Progress& progress) {
    // The rounds needed are not known ahead; each takes half of what is left, which the first rounds, with
    // the most regions to join, deserve.
    float done = 0.0f;
    for (;;) {
        const float next = done + (1.0f - done) / 2;
        if (!MergeOnce(map, rules, progress.Span(done, next))) break;
        done = next;
    }
    progress.At(1.0f);
}

}  // namespace hp::levelgen
