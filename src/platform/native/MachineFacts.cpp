#include "platform/native/MachineFacts.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace hp::native {

namespace {

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string FileText(const char* path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    for (std::size_t start = 0; start < text.size();) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (visit(text.substr(start, end - start))) return;
        start = end + 1;
    }
}

std::optional<int> ProcessorMhz() {
    // The kernel's frequency driver knows the highest clock; without one (many virtual machines) cpuinfo
    // tells the current clock, which is the best there is.
    const std::string maxKhz = FileText("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    long long khz = 0;
    const std::string_view trimmed = Trimmed(maxKhz);
    if (auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), khz);
        error == std::errc() && khz > 0)
        return static_cast<int>(khz / 1000);
    if (auto mhz = CpuInfoField(FileText("/proc/cpuinfo"), "cpu MHz")) {
        double value = 0;
        if (auto [end, error] = std::from_chars(mhz->data(), mhz->data() + mhz->size(), value);
            error == std::errc() && value > 0)
            return static_cast<int>(std::lround(value));
    }
    return std::nullopt;
}

std::optional<std::string> OperatingSystem() {
    std::optional<std::string> distribution = OsReleaseName(FileText("/etc/os-release"));
    utsname kernel{};
    if (uname(&kernel) != 0) return distribution;
    std::string system = std::string(kernel.sysname) + " " + kernel.release + " " + kernel.machine;
    return distribution ? *distribution + ", " + system : system;
}

}  // namespace

std::optional<std::string> CpuInfoField(std::string_view cpuinfo, std::string_view name) {
    std::optional<std::string> found;
    ForEachLine(cpuinfo, [&](std::string_view line) {
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || Trimmed(line.substr(0, colon)) != name) return false;
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (!value.empty()) found = std::string(value);
        return true;
    });
    return found;
}

std::optional<std::string> OsReleaseName(std::string_view osRelease) {
    std::optional<std::string> pretty;
    std::optional<std::string> name;
    ForEachLine(osRelease, [&](std::string_view line) {
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) return false;
        const std::string_view key = line.substr(0, equals);
        std::string_view value = Trimmed(line.substr(equals + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (value.empty()) return false;
        if (key == "PRETTY_NAME") pretty = std::string(value);
        if (key == "NAME") name = std::string(value);
        return false;
    });
    return pretty ? pretty : name;
}

std::optional<std::string> FirmwareModel(std::string_view vendor, std::string_view product) {
    constexpr std::array<std::string_view, 5> kPlaceholders = {
        "To Be Filled By O.E.M.", "System Product Name", "System manufacturer", "Default string", "Not Specified"};
    auto usable = [&](std::string_view text) {
        for (std::string_view placeholder : kPlaceholders)
            if (text == placeholder) return false;
        return !text.empty();
    };
    vendor = Trimmed(vendor);
    product = Trimmed(product);
    if (!usable(product)) return std::nullopt;
    if (!usable(vendor) || product.find(vendor) != std::string_view::npos) return std::string(product);
    return std::string(vendor) + " " + std::string(product);
}

MachineFacts ReadMachineFacts() {
    MachineFacts facts;
    facts.Model = FirmwareModel(FileText("/sys/devices/virtual/dmi/id/sys_vendor"),
                                FileText("/sys/devices/virtual/dmi/id/product_name"));
    if (!facts.Model) {
        // Boards without firmware tables (ARM) name themselves in the device tree, with a trailing NUL.
        std::string model = FileText("/proc/device-tree/model");
        if (auto nul = model.find('\0'); nul != std::string::npos) model.resize(nul);
        facts.Model = FirmwareModel({}, model);
    }
    const std::string cpuinfo = FileText("/proc/cpuinfo");
    facts.ProcessorType = CpuInfoField(cpuinfo, "model name");
    if (!facts.ProcessorType) facts.ProcessorType = CpuInfoField(cpuinfo, "Hardware");
    if (const int count = SDL_GetCPUCount(); count > 0) facts.ProcessorCount = count;
    facts.ProcessorMhz = ProcessorMhz();
    facts.OperatingSystem = OperatingSystem();
    return facts;
}

}  // namespace hp::native
