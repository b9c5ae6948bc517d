// Resident memory of this process, from /proc/self/status, for benchmarks that print peak memory.
#pragma once

#include <fstream>
#include <string>

namespace hp::bench {

// Linux resets VmHWM (the peak) to the current size when "5" is written to clear_refs.
inline void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A field of /proc/self/status in MiB: "VmRSS:" now, "VmHWM:" the peak since the last reset.
inline double StatusMebibytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field)) return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return 0;
}

}  // namespace hp::bench
