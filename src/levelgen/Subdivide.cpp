/*
 * Cuts large regions into irregular cells until the map has roughly the wanted number of regions.
 * A search over the cell side estimates the size to use, jittered grid seeds assign each pixel of
 * a large region to a cell, and connected pixels of one region and cell become a piece. Pieces
 * that are too small or thin are then joined to neighbours from the same region over a few rounds.
 * Last, the pieces are numbered in scan order and take over their region's palette entry. The
 * result is fixed by the seed and the input, and the target is aimed at, not guaranteed.
 */
#include "levelgen/Subdivide.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "levelgen/Geometry.h"
#include "levelgen/Merge.h"

namespace hp::levelgen {

namespace {

// A region is cut only when it holds at least this many cells, so small shapes keep their outline whole.
constexpr double kCellsToCut = 2.0;
// Keeps a seed between 0.1 and 0.9 of its square, so two seeds never coincide.
constexpr double kJitter = 0.4;  // of a cell's side, each way

// How many regions cells of `side` pixels would give.
double RegionsWithCells(const std::vector<std::int64_t>& area, double side) {
    // With a side of 100 a cell is 10000 pixels: an area of 50000 counts as 5 regions, one of
    // 15000 stays whole and counts as 1. The ground, id 0, is left out.
    double cell = side * side, regions = 0;
    for (std::size_t id = 1; id < area.size(); ++id)
        regions += static_cast<double>(area[id]) >= kCellsToCut * cell ? static_cast<double>(area[id]) / cell : 1.0;
    return regions;
}

class Seeds {
public:
    // Two columns more than whole sides fit: 2048 / 100 gives 20 + 2 = 22, so pixel 2047 in column
    // 20 still has a neighbour column 21. The grid is square, so `extent` must be the longer side
    // of the picture.
    Seeds(double side, int extent, std::uint64_t seed) : _side(side), _columns(static_cast<int>(extent / side) + 2) {
        cv::RNG random(seed);
        _points.resize(static_cast<std::size_t>(_columns) * _columns);
        for (int row = 0; row < _columns; ++row)
            for (int column = 0; column < _columns; ++column)
                _points[row * _columns + column] = {(column + 0.5 + random.uniform(-kJitter, kJitter)) * side,
                                                    (row + 0.5 + random.uniform(-kJitter, kJitter)) * side};
    }
    // The cell of the nearest seed; a seed stays within its own grid square, so the 3 × 3 around suffice.
    int CellOf(int x, int y) const {
        const int column = static_cast<int>(x / _side), row = static_cast<int>(y / _side);
        int best = 0;
        double bestDistance = 1e300;
        for (int r = std::max(0, row - 1); r <= std::min(_columns - 1, row + 1); ++r)
            for (int c = std::max(0, column - 1); c <= std::min(_columns - 1, column + 1); ++c) {
                const cv::Point2d& point = _points[r * _columns + c];
                // Measured from the centre of the pixel. On a tie the seed met first in row order
                // stays.
                double dx = point.x - (x + 0.5), dy = point.y - (y + 0.5), distance = dx * dx + dy * dy;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = r * _columns + c;
                }
            }
        return best;
    }

private:
    double _side;
    int _columns;
    std::vector<cv::Point2d> _points;
};

// Shortens the path while walking it. Both users keep parents free of cycles, without which this
// would not end.
int Find(std::vector<int>& parent, int item) {
    while (parent[item] != item) item = parent[item] = parent[parent[item]];
    return item;
}

// The 4-connected pieces of equal (id, cell); `region` gets each piece's original id.
cv::Mat LabelPieces(const cv::Mat& ids, const cv::Mat& cells, std::vector<int>& region, const Progress& progress) {
    cv::Mat pieces(ids.size(), CV_32S);
    std::vector<int> parent;
    // The id is compared as well as the cell, because one cell can cover parts of several regions.
    auto same = [&](int y0, int x0, int y1, int x1) {
        return ids.at<int>(y0, x0) == ids.at<int>(y1, x1) && cells.at<int>(y0, x0) == cells.at<int>(y1, x1);
    };
    for (int y = 0; y < ids.rows; ++y) {
        progress.AtStep(y, 2 * ids.rows);
        for (int x = 0; x < ids.cols; ++x) {
            bool left = x > 0 && same(y, x, y, x - 1), up = y > 0 && same(y, x, y - 1, x);
            int& out = pieces.at<int>(y, x);
            if (left) {
                out = pieces.at<int>(y, x - 1);
                if (up) {
                    int a = Find(parent, out), b = Find(parent, pieces.at<int>(y - 1, x));
                    // The smaller root survives. Both labels have the same original id, as same()
                    // required it, so `region` stays right for either.
                    if (a != b) parent[std::max(a, b)] = std::min(a, b);
                }
            } else if (up) {
                out = pieces.at<int>(y - 1, x);
            } else {
                out = static_cast<int>(parent.size());
                parent.push_back(out);
                // Grows in step with `parent`, one element per provisional label. Labels that are
                // joined away keep their element but end up with no pixels.
                region.push_back(ids.at<int>(y, x));
            }
        }
    }
    for (int y = 0; y < ids.rows; ++y) {
        progress.AtStep(ids.rows + y, 2 * ids.rows);
        // Leaves root labels in the image, so the numbers may have gaps; the callers size their
        // tables by `region`, not by the number of pieces.
        for (int x = 0; x < ids.cols; ++x) pieces.at<int>(y, x) = Find(parent, pieces.at<int>(y, x));
    }
    return pieces;
}

// Pieces too small or too thin to tap join the largest neighbouring piece of the same region. Answers
// whether any joined.
bool JoinFragments(cv::Mat& pieces, const std::vector<int>& region, int minArea, float minInteriorRadius,
                   const Progress& progress) {
    const std::size_t count = region.size();
    std::vector<std::int64_t> area(count, 0);
    std::vector<float> radius(count, 0.0f);
    cv::Mat distance = BoundaryDistance(BoundaryPixels(pieces));
    progress.At(0.3f);
    for (int y = 0; y < pieces.rows; ++y) {
        progress.AtStep(y, 3 * pieces.rows);
        for (int x = 0; x < pieces.cols; ++x) {
            int piece = pieces.at<int>(y, x);
            ++area[piece];
            // The greatest interior distance found in a piece serves as its thickness: a long thin
            // strip may have plenty of area and still fail on this.
            radius[piece] = std::max(radius[piece], InteriorDistance(distance, x, y));
        }
    }
    progress.At(0.55f);
    // The ground is never small, so it is neither joined nor moved. This must be asked before the
    // joining loop, which changes `area`.
    auto small = [&](int piece) {
        return region[piece] != 0 && (area[piece] < minArea || radius[piece] < minInteriorRadius);
    };
    std::vector<std::vector<int>> siblings(count);
    // Only small pieces collect neighbours, since only they look for a partner. One neighbour is
    // listed once for each shared pixel edge, which does not alter the choice of the largest.
    auto touch = [&](int one, int other) {
        if (one == other || region[one] != region[other]) return;
        if (small(one)) siblings[one].push_back(other);
        if (small(other)) siblings[other].push_back(one);
    };
    for (int y = 0; y < pieces.rows; ++y) {
        progress.AtStep(y, pieces.rows * 4);
        for (int x = 0; x < pieces.cols; ++x) {
            // Looking right and down meets each pair of adjacent pixels exactly once.
            if (x + 1 < pieces.cols) touch(pieces.at<int>(y, x), pieces.at<int>(y, x + 1));
            if (y + 1 < pieces.rows) touch(pieces.at<int>(y, x), pieces.at<int>(y + 1, x));
        }
    }
    progress.At(0.8f);
    std::vector<int> order;
    for (std::size_t piece = 0; piece < count; ++piece)
        if (small(static_cast<int>(piece)) && !siblings[piece].empty()) order.push_back(static_cast<int>(piece));
    // Smallest first, with the index settling ties so that the order is the same on every run. The
    // areas are those before any joining.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return area[a] != area[b] ? area[a] < area[b] : a < b; });
    std::vector<int> parent(count);
    std::iota(parent.begin(), parent.end(), 0);
    bool joined = false;
    for (int piece : order) {
        int best = -1;
        for (int sibling : siblings[piece]) {
            // A sibling may have joined another piece already, so its current root is what counts.
            // A root equal to `piece` means the sibling joined this one. Take areas 30, 50 and 900
            // in a row: 30 joins 50, making 80; that piece then skips its absorbed neighbour and
            // joins 900, making 980.
            int root = Find(parent, sibling);
            if (root != piece && (best < 0 || area[root] > area[best])) best = root;
        }
        if (best < 0) continue;
        // `piece` is still a root here, because a parent is set only on the piece's own turn, and
        // `best` is a different root, so no cycle can form.
        parent[piece] = best;
        area[best] += area[piece];
        joined = true;
    }
    for (int y = 0; y < pieces.rows; ++y)
        for (int x = 0; x < pieces.cols; ++x) pieces.at<int>(y, x) = Find(parent, pieces.at<int>(y, x));
    return joined;
}

}  // namespace

void SubdivideRegions(RegionMap& map, int target, int minArea, std::uint64_t seed, float minInteriorRadius,
                      const Progress& progress) {
    // Regions are only ever cut here, never merged, so a map that has enough is left untouched.
    if (target <= map.Count()) return;
    std::vector<std::int64_t> area(map.entry.size(), 0);
    for (int y = 0; y < map.ids.rows; ++y)
        for (int x = 0; x < map.ids.cols; ++x) ++area[map.ids.at<int>(y, x)];
    area[0] = 0;

    // The cell side that gives the target, found by halving: fewer regions the larger the cells.
    double low = std::sqrt(static_cast<double>(std::max(minArea, 1))) * 2, high = map.ids.cols;
    // The smallest cell holds four times minArea: minArea 400 gives a side of 40 and 1600 pixels.
    // If even that yields no more than the target, it is used as it is and the search is skipped.
    if (RegionsWithCells(area, low) <= target) high = low;
    // `low` stays on the side with too many regions and `high` on the other. From a width of 2048,
    // about 12 halvings reach half a pixel.
    for (int step = 0; step < 40 && high - low > 0.5; ++step) {
        double middle = (low + high) / 2;
        (RegionsWithCells(area, middle) > target ? low : high) = middle;
    }
    // Takes `high`, the end of the search whose estimate does not exceed the target.
    const double side = high, cell = side * side;
    const Seeds seeds(side, std::max(map.ids.cols, map.ids.rows), seed);

    cv::Mat cells(map.ids.size(), CV_32S, cv::Scalar(0));
    const Progress seeding = progress.Span(0.0f, 0.3f);
    for (int y = 0; y < map.ids.rows; ++y) {
        seeding.AtStep(y, map.ids.rows);
        for (int x = 0; x < map.ids.cols; ++x) {
            int id = map.ids.at<int>(y, x);
            // The same threshold as in the estimate. Ground and smaller regions keep cell 0
            // throughout and so are not split.
            if (id != 0 && static_cast<double>(area[id]) >= kCellsToCut * cell)
                cells.at<int>(y, x) = seeds.CellOf(x, y) + 1;
        }
    }
    std::vector<int> region;
    cv::Mat pieces = LabelPieces(map.ids, cells, region, progress.Span(0.3f, 0.45f));
    // A joined piece can still be too small or thin, and its radius is measured afresh only in the
    // next round. The rounds end early once nothing joins.
    constexpr int kJoinRounds = 4;
    for (int round = 0; round < kJoinRounds; ++round) {
        // Each round gets an eighth of the whole: round 2 runs from 0.70 to 0.825.
        const float from = 0.45f + 0.5f * static_cast<float>(round) / kJoinRounds;
        if (!JoinFragments(pieces, region, minArea, minInteriorRadius, progress.Span(from, from + 0.5f / kJoinRounds)))
            break;
    }
    progress.At(0.95f);

    // Pieces of the ground stay the ground; every other piece becomes a region of its region's entry.
    std::vector<int> entry{-1};
    std::vector<int> newId(region.size(), -1);
    for (int y = 0; y < pieces.rows; ++y)
        for (int x = 0; x < pieces.cols; ++x) {
            int piece = pieces.at<int>(y, x);
            int& id = newId[piece];
            if (id < 0) {
                if (region[piece] == 0) {
                    id = 0;
                } else {
                    id = static_cast<int>(entry.size());
                    // `region` holds ids of the old map, so map.entry must stay as it was until
                    // the loop is over. The ids can be overwritten at once, since only `pieces` is
                    // read here.
                    entry.push_back(map.entry[region[piece]]);
                }
            }
            map.ids.at<int>(y, x) = id;
        }
    map.entry = std::move(entry);
}

}  // namespace hp::levelgen
