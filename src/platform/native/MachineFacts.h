// MachineFacts: what the computer tells about itself beyond what the game needs to run — its model, its
// processor and its operating system — read from /proc, /sys, /etc/os-release and SDL for the debug
// panel. A fact the machine does not tell stays empty; nothing is guessed. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hp::native {

struct MachineFacts {
    std::optional<std::string> Model;
    std::optional<std::string> ProcessorType;
    std::optional<int> ProcessorCount;
    std::optional<int> ProcessorMhz;  // the highest clock the processor runs at
    std::optional<std::string> OperatingSystem;
};

MachineFacts ReadMachineFacts();

// The value of the first "name : value" line of a /proc/cpuinfo text, trimmed; nullopt when there is none
// or it is empty.
std::optional<std::string> CpuInfoField(std::string_view cpuinfo, std::string_view name);
// PRETTY_NAME of an os-release text without its quotes, else NAME; nullopt when it has neither.
std::optional<std::string> OsReleaseName(std::string_view osRelease);
// The model from the firmware's vendor and product names: "vendor product", the product alone when it
// already names the vendor; nullopt without a product or when the firmware left the placeholder text
// ("To Be Filled By O.E.M.", "System Product Name").
std::optional<std::string> FirmwareModel(std::string_view vendor, std::string_view product);

}  // namespace hp::native
