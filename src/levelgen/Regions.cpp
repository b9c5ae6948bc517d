/*
 * Labels connected areas in two passes. The first gives each pixel a provisional label from its
 * left or upper neighbour and records in a disjoint set which labels turn out to be one area; the
 * second replaces each label's root by a final id in scan order. Between them, white areas on the
 * frame are marked as ground, which needs all joins to be complete. The other two functions take
 * the line art out of a finished map and close the gaps in its ids.
 */
#include "levelgen/Regions.h"

#include <utility>

namespace hp::levelgen {

namespace {

// A parent is never larger than its item, and a root is its own parent, so following parents
// always ends.
class DisjointSets {
public:
    int Add() {
        _parent.push_back(static_cast<int>(_parent.size()));
        return _parent.back();
    }
    int Size() const { return static_cast<int>(_parent.size()); }
    int Find(int item) {
        while (_parent[item] != item) {
            // Points the item at its grandparent on the way up, which keeps later searches short.
            _parent[item] = _parent[_parent[item]];
            item = _parent[item];
        }
        return item;
    }
    // The smaller root survives, so a component keeps the label first met in scan order.
    void Join(int one, int other) {
        one = Find(one);
        other = Find(other);
        if (one < other)
            _parent[other] = one;
        else if (other < one)
            _parent[one] = other;
    }

private:
    std::vector<int> _parent;
};

}  // namespace

RegionMap FindRegions(const Quantised& quantised, const cv::Mat& lineArt, const Progress& progress) {
    // Line art is labelled past every palette entry, so its strokes form components of their own.
    constexpr std::uint8_t kLineLabel = 255;
    // Copying a cv::Mat shares its pixels. The clone below is what keeps the line label out of the
    // caller's picture.
    cv::Mat labels = quantised.labels;
    if (!lineArt.empty()) {
        labels = quantised.labels.clone();
        labels.setTo(kLineLabel, lineArt);
    }
    const int rows = labels.rows, cols = labels.cols;
    cv::Mat provisional(rows, cols, CV_32S);
    DisjointSets sets;
    for (int y = 0; y < rows; ++y) {
        progress.AtStep(y, 2 * rows);
        const std::uint8_t* row = labels.ptr<std::uint8_t>(y);
        const std::uint8_t* above = y > 0 ? labels.ptr<std::uint8_t>(y - 1) : nullptr;
        int* out = provisional.ptr<int>(y);
        const int* outAbove = y > 0 ? provisional.ptr<int>(y - 1) : nullptr;
        for (int x = 0; x < cols; ++x) {
            bool sameLeft = x > 0 && row[x - 1] == row[x];
            bool sameUp = above != nullptr && above[x] == row[x];
            // Both neighbours match but may carry different labels. With a row A B A labelled 0 1
            // 2 above a row A A A, the last pixel takes 0 from its left, finds 2 above and joins
            // the two.
            if (sameLeft && sameUp) {
                out[x] = out[x - 1];
                if (outAbove[x] != out[x - 1]) sets.Join(out[x - 1], outAbove[x]);
            } else if (sameLeft) {
                out[x] = out[x - 1];
            } else if (sameUp) {
                out[x] = outAbove[x];
            } else {
                out[x] = sets.Add();
            }
        }
    }

    // White components that reach the frame are the ground.
    const int provisionalCount = sets.Size();
    // Indexed by root. A join after this point could change a root and lose its mark.
    std::vector<bool> ground(provisionalCount, false);
    if (quantised.whiteEntry >= 0) {
        // One white pixel on the frame marks its whole component. White enclosed by other colours
        // is not reached and becomes an ordinary region.
        auto markGround = [&](int y, int x) {
            if (labels.at<std::uint8_t>(y, x) == quantised.whiteEntry)
                ground[sets.Find(provisional.at<int>(y, x))] = true;
        };
        for (int x = 0; x < cols; ++x) {
            markGround(0, x);
            markGround(rows - 1, x);
        }
        for (int y = 0; y < rows; ++y) {
            markGround(y, 0);
            markGround(y, cols - 1);
        }
    }

    RegionMap map;
    map.entry.push_back(-1);
    std::vector<int> idOf(provisionalCount, -1);
    int lineId = -1;
    map.ids.create(rows, cols, CV_32S);
    for (int y = 0; y < rows; ++y) {
        progress.AtStep(rows + y, 2 * rows);
        const int* in = provisional.ptr<int>(y);
        const std::uint8_t* row = labels.ptr<std::uint8_t>(y);
        int* out = map.ids.ptr<int>(y);
        for (int x = 0; x < cols; ++x) {
            int root = sets.Find(in[x]);
            // A reference, so the id chosen at the first pixel of a component serves all its later
            // pixels.
            int& id = idOf[root];
            if (id < 0) {
                if (ground[root]) {
                    id = 0;
                } else if (row[x] == kLineLabel && !lineArt.empty()) {
                    // Strokes that do not touch each other still share this one id, taken when the
                    // first is met.
                    if (lineId < 0) {
                        lineId = static_cast<int>(map.entry.size());
                        map.entry.push_back(kLineArtEntry);
                    }
                    id = lineId;
                } else {
                    id = static_cast<int>(map.entry.size());
                    map.entry.push_back(row[x]);
                }
            }
            out[x] = id;
        }
    }
    return map;
}

cv::Mat TakeLineArt(RegionMap& map) {
    cv::Mat line(map.ids.size(), CV_8U, cv::Scalar(0));
    for (int id = 1; id <= map.Count(); ++id) {
        if (map.entry[id] != kLineArtEntry) continue;
        // The mask must be taken before setTo, which erases the id it is made from. The comparison
        // gives 255 where it holds and 0 elsewhere.
        line = map.ids == id;
        map.ids.setTo(0, line);
        RenumberInScanOrder(map);
        // Renumbering has replaced the ids and `entry`, so the loop must not go on with the old
        // ones.
        break;
    }
    return line;
}

// An id that no longer has pixels gets no new number and its entry is dropped. If region 2 of 3
// has gone to the ground, region 3 becomes 2.
void RenumberInScanOrder(RegionMap& map) {
    std::vector<int> newId(map.entry.size(), -1);
    newId[0] = 0;
    std::vector<int> entry{-1};
    for (int y = 0; y < map.ids.rows; ++y) {
        int* row = map.ids.ptr<int>(y);
        for (int x = 0; x < map.ids.cols; ++x) {
            int& id = newId[row[x]];
            if (id < 0) {
                id = static_cast<int>(entry.size());
                entry.push_back(map.entry[row[x]]);
            }
            // Written last, because the lookups above need the old id.
            row[x] = id;
        }
    }
    map.entry = std::move(entry);
}

}  // namespace hp::levelgen
