#include "levelgen/Check.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>

#include <opencv2/imgproc.hpp>

#include "levelgen/DetailJson.h"
#include "levelgen/Geometry.h"
#include "levelgen/Merge.h"
#include "levelgen/Package.h"
#include "levelgen/PackageNames.h"
#include "levelgen/Raster.h"
#include "levelgen/RegionBox.h"
#include "platform/codec/Image.h"

namespace hp::levelgen {

namespace {

std::string BoxText(const PackageBox& box) {
    return std::to_string(box.xMin) + "," + std::to_string(box.yMax) + "," + std::to_string(box.xMax) + "," +
           std::to_string(box.yMin);
}

// Decodes a level image and checks its size; answers the pixels, or none after noting the problem.
std::optional<codec::Image> DecodeLevelImage(const PackageContents& contents, const std::string& name,
                                             CheckReport& report) {
    Result<codec::Image> decoded = codec::DecodeWebP(contents.at(name));
    if (!decoded) {
        report.problems.push_back(name + " does not decode: " + decoded.ErrorText());
        return std::nullopt;
    }
    if (decoded.Value().width != kLevelSide || decoded.Value().height != kLevelSide) {
        report.problems.push_back(name + " is " + std::to_string(decoded.Value().width) + " x " +
                                  std::to_string(decoded.Value().height) + " pixels instead of " +
                                  std::to_string(kLevelSide) + " x " + std::to_string(kLevelSide));
        return std::nullopt;
    }
    return std::move(decoded).Value();
}

int IndexAt(const codec::Image& stencil, int x, int y) {
    const std::uint8_t* pixel = &stencil.rgba[(static_cast<std::size_t>(y) * stencil.width + x) * 4];
    return pixel[3] == 0 ? -1 : pixel[1] * 256 + pixel[2];
}

void CheckGroups(const Level& level, CheckReport& report) {
    std::set<int> described;
    for (const LevelRegion& region : level.regions)
        if (!described.insert(region.index).second)
            report.problems.push_back("region " + std::to_string(region.index) + " is described twice");
    std::map<int, std::vector<int>> groupsOf;
    for (const LevelGroup& group : level.groups) {
        if (group.regions.empty())
            report.problems.push_back("group " + std::to_string(group.number) + " has no regions");
        for (int index : group.regions) {
            groupsOf[index].push_back(group.number);
            if (!described.contains(index))
                report.problems.push_back("group " + std::to_string(group.number) + " lists region " +
                                          std::to_string(index) + ", which \"regions\" does not describe");
        }
    }
    for (int index : described) {
        auto found = groupsOf.find(index);
        std::size_t count = found == groupsOf.end() ? 0 : found->second.size();
        if (count != 1)
            report.problems.push_back("region " + std::to_string(index) + " belongs to " + std::to_string(count) +
                                      " groups instead of one");
    }
}

// The widest disc inside each region, as its radius in pixels: a region too thin for it cannot be tapped
// at the game's largest zoom.
std::map<int, float> InteriorRoom(const codec::Image& stencil) {
    // The generator leaves the boundary pixels out of the stencil, so the transparent pixels are the edges;
    // two regions that touch directly count as an edge too.
    cv::Mat open(stencil.height, stencil.width, CV_8U, cv::Scalar(0));
    for (int y = 0; y < stencil.height; ++y)
        for (int x = 0; x < stencil.width; ++x) {
            int index = IndexAt(stencil, x, y);
            auto other = [&](int nx, int ny) {
                int neighbour = IndexAt(stencil, nx, ny);
                return neighbour >= 0 && neighbour != index;
            };
            bool edge = index < 0 || (x > 0 && other(x - 1, y)) || (x + 1 < stencil.width && other(x + 1, y)) ||
                        (y > 0 && other(x, y - 1)) || (y + 1 < stencil.height && other(x, y + 1));
            open.at<std::uint8_t>(y, x) = edge ? 0 : 255;
        }
    cv::Mat distance;
    cv::distanceTransform(open, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
    std::map<int, float> room;
    for (int y = 0; y < stencil.height; ++y)
        for (int x = 0; x < stencil.width; ++x) {
            int index = IndexAt(stencil, x, y);
            if (index < 0) continue;
            float& widest = room[index];
            widest = std::max(widest, InteriorDistance(distance, x, y));
        }
    return room;
}

void CheckAgainstStencil(const Level& level, const codec::Image& stencil, CheckReport& report) {
    const std::map<int, float> room = InteriorRoom(stencil);
    std::map<int, PixelBounds> bounds;
    for (int y = 0; y < stencil.height; ++y)
        for (int x = 0; x < stencil.width; ++x) {
            int index = IndexAt(stencil, x, y);
            if (index < 0) continue;
            auto [at, added] = bounds.try_emplace(index, PixelBounds{x, x, y, y});
            PixelBounds& box = at->second;
            if (added) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }

    std::set<int> described;
    for (const LevelRegion& region : level.regions) {
        described.insert(region.index);
        const std::string name = "region " + std::to_string(region.index);
        if (region.index < 0 || region.index > 9999)
            report.problems.push_back(name + " lies outside the indices 0..9999 that the game draws");
        auto measured = bounds.find(region.index);
        if (measured == bounds.end()) {
            report.problems.push_back(name + " has no pixels in the stencil");
            continue;
        }
        if (float widest = room.at(region.index); widest < kMinInteriorRadius)
            report.problems.push_back(name + " is too thin to tap: the widest disc inside it has a radius of " +
                                      std::to_string(widest) + " pixels, under " + std::to_string(kMinInteriorRadius));
        PackageBox expected = ToPackageBox(measured->second);
        if (!(region.box == expected))
            report.problems.push_back(name + " has the box " + BoxText(region.box) + " but its pixels give " +
                                      BoxText(expected));
        int x = static_cast<int>(std::floor(region.numberX)), y = static_cast<int>(std::floor(region.numberY));
        bool inside =
            x >= 0 && y >= 0 && x < stencil.width && y < stencil.height && IndexAt(stencil, x, y) == region.index;
        if (!inside)
            report.problems.push_back(name + " has its number at (" + std::to_string(region.numberX) + ", " +
                                      std::to_string(region.numberY) + "), outside the region");
    }
    for (const auto& [index, box] : bounds)
        if (!described.contains(index))
            report.problems.push_back("the stencil has region " + std::to_string(index) +
                                      ", which \"regions\" does not describe");
}

}  // namespace

CheckReport CheckPackage(const std::filesystem::path& package, const std::string& uuid, const std::string& password) {
    CheckReport report;
    Result<PackageContents> contents = ReadPackage(package, password);
    if (!contents) {
        report.problems.push_back(contents.ErrorText());
        return report;
    }
    const PackageNames names(uuid);
    for (const auto& [name, bytes] : contents.Value()) {
        report.entries.push_back(name);
        if (name != names.detail && name != names.outline && name != names.stencil && name != names.coloured)
            report.problems.push_back("the package holds an entry " + name + " that no level has");
    }
    for (const std::string& required : {names.detail, names.outline, names.stencil})
        if (!contents.Value().contains(required)) report.problems.push_back("the package has no " + required);
    if (!report.Ok()) return report;
    report.coloured = contents.Value().contains(names.coloured);

    const std::vector<std::uint8_t>& detailBytes = contents.Value().at(names.detail);
    Result<Level> level =
        ReadDetailJson(std::string_view(reinterpret_cast<const char*>(detailBytes.data()), detailBytes.size()));
    if (!level) {
        report.problems.push_back(level.ErrorText());
        return report;
    }
    report.regions = static_cast<int>(level.Value().regions.size());
    report.groups = static_cast<int>(level.Value().groups.size());
    CheckGroups(level.Value(), report);

    DecodeLevelImage(contents.Value(), names.outline, report);
    if (report.coloured) DecodeLevelImage(contents.Value(), names.coloured, report);
    if (std::optional<codec::Image> stencil = DecodeLevelImage(contents.Value(), names.stencil, report))
        CheckAgainstStencil(level.Value(), *stencil, report);
    return report;
}

}  // namespace hp::levelgen
