#include "levelgen/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <ostream>

#include "app/BuildSettings.h"
#include "app/ConfigModel.h"
#include "levelgen/Check.h"
#include "levelgen/MakeLevel.h"
#include "platform/fs/ExecutableDirectory.h"

namespace hp::levelgen {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr std::size_t kProblemsShown = 20;

constexpr const char* kUsageText =
    "usage:\n"
    "  hueprint-levelgen make INPUT --uuid U --out DIR [--colors N] [--colored] [--min-region PX] [--seed S]\n"
    "                            [--zipcrypto] [--config FILE]\n"
    "  hueprint-levelgen check PACKAGE --uuid U [--config FILE]\n";

struct Arguments {
    std::string command;
    std::string path;
    std::map<std::string, std::string> values;
    std::map<std::string, bool> flags;
};

// Options that take a value, and flags, per command.
const std::map<std::string, std::vector<std::string>> kValueOptions = {
    {"make", {"--uuid", "--out", "--colors", "--min-region", "--seed", "--config"}},
    {"check", {"--uuid", "--config"}},
};
const std::map<std::string, std::vector<std::string>> kFlagOptions = {
    {"make", {"--colored", "--zipcrypto"}},
    {"check", {}},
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
        } else if (arg.starts_with("--") || !parsed.path.empty()) {
            err << "hueprint-levelgen: unexpected argument " << arg << "\n" << kUsageText;
            return std::nullopt;
        } else {
            parsed.path = arg;
        }
    }
    const char* what = parsed.command == "make" ? "INPUT" : "PACKAGE";
    if (parsed.path.empty()) {
        err << "hueprint-levelgen " << parsed.command << ": " << what << " is missing\n" << kUsageText;
        return std::nullopt;
    }
    std::vector<std::string> required = {"--uuid"};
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

std::optional<std::string> LevelPassword(const Arguments& args, std::ostream& err) {
    std::optional<std::string> configPath;
    if (auto found = args.values.find("--config"); found != args.values.end()) configPath = found->second;
    std::string error;
    std::optional<app::BuildSettings> settings =
        app::BuildSettings::Load(app::BuildSettings::Locate(configPath, fs::ExecutableDirectory()), error);
    if (!settings) {
        err << "hueprint-levelgen: " << error << "\n";
        return std::nullopt;
    }
    return app::ConfigModel(*settings).GetLevelPassword(args.values.at("--uuid"));
}

int Make(const Arguments& args, std::ostream& out, std::ostream& err) {
    MakeOptions options;
    options.input = args.path;
    options.uuid = args.values.at("--uuid");
    options.outDir = args.values.at("--out");
    options.coloured = args.flags.contains("--colored");
    options.encryption = args.flags.contains("--zipcrypto") ? Encryption::ZipCrypto : Encryption::WinZipAes;
    if (!ReadNumber(args, "--colors", 1, kMaxColours, options.generate.colours, err) ||
        !ReadNumber(args, "--min-region", 1, kLevelSide * kLevelSide, options.generate.minRegion, err) ||
        !ReadNumber(args, "--seed", std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), options.generate.seed,
                    err))
        return kUsage;
    std::optional<std::string> password = LevelPassword(args, err);
    if (!password) return kFailed;

    auto start = std::chrono::steady_clock::now();
    Outcome<MadeLevel> made = MakeLevel(options, *password);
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
    CheckReport report = CheckPackage(args.path, args.values.at("--uuid"), *password);
    if (!report.Ok()) {
        err << "package " << args.path << ": FAILED, " << report.problems.size() << " problem"
            << (report.problems.size() == 1 ? "" : "s") << "\n";
        for (std::size_t i = 0; i < report.problems.size() && i < kProblemsShown; ++i)
            err << "  " << report.problems[i] << "\n";
        if (report.problems.size() > kProblemsShown)
            err << "  ... and " << report.problems.size() - kProblemsShown << " more\n";
        return kFailed;
    }
    out << "package " << args.path << ": OK\n"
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
    return parsed->command == "make" ? Make(*parsed, out, err) : Check(*parsed, out, err);
}

}  // namespace hp::levelgen
