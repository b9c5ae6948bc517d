// The serial one-core floor of a level load, the yardstick the loader's time is given against: every entry
// read out of the package with libzip, the three images decoded with libwebp's own decoder and the metadata
// parsed into regions and groups, one after another on the calling thread. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace hp::tool {

// Milliseconds of one serial pass, or nullopt with `error` set when the package does not open or decode.
std::optional<double> SerialLoadFloorMilliseconds(std::span<const std::uint8_t> package, const std::string& password,
                                                  const std::string& uuid, std::string& error);

}  // namespace hp::tool
