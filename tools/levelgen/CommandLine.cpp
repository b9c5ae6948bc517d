#include "levelgen/CommandLine.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <thread>

#include <opencv2/imgproc.hpp>

#include "app/BuildSettings.h"
#include "app/ConfigModel.h"
#include "levelgen/Check.h"
#include "levelgen/MakeLevel.h"
#include "levelgen/PackageViews.h"
#include "platform/fs/ExecutableDirectory.h"

namespace hp::levelgen {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr std::size_t kProblemsShown = 20;

constexpr const char* kUsageText =
    "usage:\n"
    "  hueprint-levelgen make INPUT --uuid U --out DIR [--detail D] [--colors N] [--regions N] [--colored]\n"
    "                            [--min-region PX] [--seed S] [--zipcrypto] [--progress] [--config FILE]\n"
    "  hueprint-levelgen check PACKAGE --uuid U [--config FILE]\n"
    "  hueprint-levelgen preview OUT.png PACKAGE... [--side PX] [--config FILE]\n"
    "  hueprint-levelgen sheet OUT.png PACKAGE... [--tile PX] [--columns N] [--config FILE]\n"
    "INPUT is an SVG, PNG, JPEG or WebP picture; a photo is smoothed before it is cut.\n"
    "--detail simple|medium|detailed makes the level the game makes from a player's picture at that detail.\n"
    "--progress prints each per cent of the work with the seconds it took to get there.\n"
    "Otherwise --colors and --regions set the detail: the palette's size, and about how many regions the level\n"
    "has (fewer than the picture gives merges the smallest away, more cuts the large ones into mosaic pieces).\n"
    "A package named <uuid>.zip is opened with that uuid's password.\n";

struct Arguments {
    std::string command;
    std::vector<std::string> paths;
    std::map<std::string, std::string> values;
    std::map<std::string, bool> flags;
};

// Options that take a value, and flags, per command.
const std::map<std::string, std::vector<std::string>> kValueOptions = {
    {"make", {"--uuid", "--out", "--detail", "--colors", "--regions", "--min-region", "--seed", "--config"}},
    {"check", {"--uuid", "--config"}},
    {"preview", {"--side", "--config"}},
    {"sheet", {"--tile", "--columns", "--config"}},
};
const std::map<std::string, std::vector<std::string>> kFlagOptions = {
    {"make", {"--colored", "--zipcrypto", "--progress"}},
    {"check", {}},
    {"preview", {}},
    {"sheet", {}},
};

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::optional<Arguments> Parse(const std::vector<std::string>& args, std::ostream& err) {
    if (args.empty() || !kValueOptions.contains(args[0])) {
        err << kUsageText;
        return std::nullopt;
    }
    Arguments parsed;
    parsed.command = args[0];
    const auto& valueOptions = kValueOptions.at(parsed.command);
    const auto& flagOptions = kFlagOptions.at(parsed.command);
    const bool single = parsed.command == "make" || parsed.command == "check";
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (Contains(valueOptions, arg)) {
            if (i + 1 >= args.size()) {
                err << "hueprint-levelgen: " << arg << " needs a value\n" << kUsageText;
                return std::nullopt;
            }
            parsed.values[arg] = args[++i];
        } else if (Contains(flagOptions, arg)) {
            parsed.flags[arg] = true;
        } else if (arg.starts_with("--") || (single && !parsed.paths.empty())) {
            err << "hueprint-levelgen: unexpected argument " << arg << "\n" << kUsageText;
            return std::nullopt;
        } else {
            parsed.paths.push_back(arg);
        }
    }
    const char* what = parsed.command == "make" ? "INPUT" : single ? "PACKAGE" : "OUT.png";
    if (parsed.paths.empty() || (!single && parsed.paths.size() < 2)) {
        err << "hueprint-levelgen " << parsed.command << ": " << (parsed.paths.empty() ? what : "PACKAGE")
            << " is missing\n"
            << kUsageText;
        return std::nullopt;
    }
    std::vector<std::string> required;
    if (single) required.push_back("--uuid");
    if (parsed.command == "make") required.push_back("--out");
    for (const std::string& option : required)
        if (!parsed.values.contains(option)) {
            err << "hueprint-levelgen " << parsed.command << ": " << option << " is missing\n" << kUsageText;
            return std::nullopt;
        }
    return parsed;
}

template <typename T>
bool ReadNumber(const Arguments& args, const std::string& option, T low, T high, T& value, std::ostream& err) {
    auto found = args.values.find(option);
    if (found == args.values.end()) return true;
    const std::string& text = found->second;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        err << "hueprint-levelgen: " << option << " takes a whole number from " << low << " to " << high << ", not \""
            << text << "\"\n";
        return false;
    }
    return true;
}

std::optional<app::BuildSettings> LoadSettings(const Arguments& args, std::ostream& err) {
    std::optional<std::string> configPath;
    if (auto found = args.values.find("--config"); found != args.values.end()) configPath = found->second;
    Result<app::BuildSettings> settings =
        app::BuildSettings::Load(app::BuildSettings::Locate(configPath, fs::ExecutableDirectory()));
    if (!settings) {
        err << "hueprint-levelgen: " << settings.ErrorText() << "\n";
        return std::nullopt;
    }
    return std::move(settings).Value();
}

std::optional<std::string> LevelPassword(const Arguments& args, std::ostream& err) {
    std::optional<app::BuildSettings> settings = LoadSettings(args, err);
    if (!settings) return std::nullopt;
    return app::ConfigModel(*settings).GetLevelPassword(args.values.at("--uuid"));
}

// Opens every package (named <uuid>.zip) on all cores and passes each through `keep` there, which may drop
// what the caller does not need (a sheet of hundreds of levels cannot hold them all whole); answers them in
// the order given, or none after naming each one that failed.
std::optional<std::vector<PackageArt>> OpenPackages(const Arguments& args, std::ostream& err,
                                                    const std::function<void(PackageArt&)>& keep = {}) {
    std::optional<app::BuildSettings> settings = LoadSettings(args, err);
    if (!settings) return std::nullopt;
    const app::ConfigModel config(*settings);
    const std::vector<std::string> packages(args.paths.begin() + 1, args.paths.end());
    std::vector<std::optional<Result<PackageArt>>> opened(packages.size());
    std::atomic<std::size_t> next = 0;
    auto work = [&] {
        for (std::size_t i = next++; i < packages.size(); i = next++) {
            const std::string uuid = std::filesystem::path(packages[i]).stem().string();
            opened[i] = OpenPackageArt(packages[i], uuid, config.GetLevelPassword(uuid));
            if (keep && *opened[i]) keep(opened[i]->Value());
        }
    };
    std::vector<std::jthread> workers;
    const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), packages.size()));
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
    workers.clear();

    std::vector<PackageArt> art;
    bool failed = false;
    for (auto& one : opened) {
        if (!*one) {
            err << "hueprint-levelgen " << args.command << ": " << one->ErrorText() << "\n";
            failed = true;
        } else {
            art.push_back(std::move(*one).Value());
        }
    }
    if (failed) return std::nullopt;
    return art;
}

int Write(const Arguments& args, const cv::Mat& picture, std::ostream& out, std::ostream& err) {
    if (Result<void> written = WriteRgbPng(args.paths[0], picture); !written) {
        err << "hueprint-levelgen " << args.command << ": " << written.ErrorText() << "\n";
        return kFailed;
    }
    out << args.paths[0] << ": " << picture.cols << " x " << picture.rows << ", " << args.paths.size() - 1 << " level"
        << (args.paths.size() == 2 ? "" : "s") << "\n";
    return kDone;
}

int Preview(const Arguments& args, std::ostream& out, std::ostream& err) {
    int side = 640;
    if (!ReadNumber(args, "--side", 64, kLevelSide, side, err)) return kUsage;
    std::optional<std::vector<PackageArt>> art = OpenPackages(args, err);
    if (!art) return kFailed;
    std::vector<cv::Mat> rows;
    for (std::size_t i = 0; i < art->size(); ++i)
        rows.push_back(DrawPreviewRow((*art)[i], side, std::filesystem::path(args.paths[i + 1]).stem().string()));
    cv::Mat picture;
    cv::vconcat(rows, picture);
    return Write(args, picture, out, err);
}

int Sheet(const Arguments& args, std::ostream& out, std::ostream& err) {
    int tile = 256, columns = 10;
    if (!ReadNumber(args, "--tile", 32, kLevelSide, tile, err) || !ReadNumber(args, "--columns", 1, 100, columns, err))
        return kUsage;
    std::optional<std::vector<PackageArt>> art = OpenPackages(args, err, [tile](PackageArt& opened) {
        cv::Mat small;
        cv::resize(opened.painted, small, cv::Size(tile, tile), 0, 0, cv::INTER_AREA);
        PackageArt kept;
        kept.painted = std::move(small);
        opened = std::move(kept);
    });
    if (!art) return kFailed;
    std::vector<SheetTile> tiles;
    for (std::size_t i = 0; i < art->size(); ++i)
        tiles.push_back({std::move((*art)[i].painted), std::filesystem::path(args.paths[i + 1]).stem().string()});
    return Write(args, DrawContactSheet(tiles, tile, columns), out, err);
}

int Make(const Arguments& args, std::ostream& out, std::ostream& err) {
    MakeOptions options;
    options.input = args.paths[0];
    options.uuid = args.values.at("--uuid");
    options.outDir = args.values.at("--out");
    options.coloured = args.flags.contains("--colored");
    options.encryption = args.flags.contains("--zipcrypto") ? Encryption::ZipCrypto : Encryption::WinZipAes;
    if (!ReadNumber(args, "--colors", 1, kMaxColours, options.generate.colours, err) ||
        !ReadNumber(args, "--regions", 1, kMaxRegions, options.generate.regions, err) ||
        !ReadNumber(args, "--min-region", 1, kLevelSide * kLevelSide, options.generate.minRegion, err) ||
        !ReadNumber(args, "--seed", std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), options.generate.seed,
                    err))
        return kUsage;
    if (auto found = args.values.find("--detail"); found != args.values.end()) {
        static const std::map<std::string, Detail> kDetails = {
            {"simple", Detail::Simple}, {"medium", Detail::Medium}, {"detailed", Detail::Detailed}};
        auto detail = kDetails.find(found->second);
        if (detail == kDetails.end()) {
            err << "hueprint-levelgen: --detail takes simple, medium or detailed, not \"" << found->second << "\"\n";
            return kUsage;
        }
        options.detail = detail->second;
    }
    std::optional<std::string> password = LevelPassword(args, err);
    if (!password) return kFailed;

    auto start = std::chrono::steady_clock::now();
    Progress progress;
    if (args.flags.contains("--progress")) {
        progress = Progress({}, [&out, start, shown = -1](float fraction) mutable {
            const int percent = static_cast<int>(fraction * 100);
            if (percent == shown) return;
            shown = percent;
            char line[48];
            std::snprintf(line, sizeof line, "%3d %% %6.2f s\n", percent,
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            out << line << std::flush;
        });
    }
    Result<MadeLevel, PictureError> made = MakeLevel(options, *password, progress);
    if (!made) {
        err << "hueprint-levelgen make: " << made.ErrorText() << "\n";
        return kFailed;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", seconds);
    out << "level " << options.uuid << ": " << made.Value().regions << " regions in " << made.Value().groups
        << " groups" << (options.coloured ? ", coloured" : "") << ", " << time << " s\n"
        << "  " << made.Value().package.string() << "\n"
        << "  " << made.Value().thumbnail.string() << "\n";
    return kDone;
}

int Check(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> password = LevelPassword(args, err);
    if (!password) return kFailed;
    CheckReport report = CheckPackage(args.paths[0], args.values.at("--uuid"), *password);
    if (!report.Ok()) {
        err << "package " << args.paths[0] << ": FAILED, " << report.problems.size() << " problem"
            << (report.problems.size() == 1 ? "" : "s") << "\n";
        for (std::size_t i = 0; i < report.problems.size() && i < kProblemsShown; ++i)
            err << "  " << report.problems[i] << "\n";
        if (report.problems.size() > kProblemsShown)
            err << "  ... and " << report.problems.size() - kProblemsShown << " more\n";
        return kFailed;
    }
    out << "package " << args.paths[0] << ": OK\n"
        << "  " << report.regions << " regions in " << report.groups << " groups, "
        << (report.coloured ? "with" : "without") << " a coloured picture\n"
        << "  entries:";
    for (const std::string& entry : report.entries) out << " " << entry;
    out << "\n";
    return kDone;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<Arguments> parsed = Parse(args, err);
    if (!parsed) return kUsage;
    if (parsed->command == "make") return Make(*parsed, out, err);
    if (parsed->command == "check") return Check(*parsed, out, err);
    if (parsed->command == "preview") return Preview(*parsed, out, err);
    return Sheet(*parsed, out, err);
}

}  // namespace hp::levelgen
