// DebugTexts: the texts of the debug page and the debug overlay, made from the facts and figures they show.
// A fact the platform could not tell reads "unknown". Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/GraphicsFacts.h"
#include "platform/native/MachineFacts.h"

namespace hp::screens::debug {

inline constexpr std::string_view kUnknown = "unknown";

// The graphics shader level of a GL ES context: 2.0 is 25, 3.0 is 35, 3.1 is 45 (46 with the extension
// pack), 3.2 and later 50; nullopt when the version is unknown.
std::optional<int> ShaderLevel(const gfx::GraphicsFacts& graphics);
std::string ShaderLevelText(std::optional<int> level);
// The two-line texts (level 20 and the levels the table does not list) get a lower rectangle.
bool ShaderLevelTextIsShort(int level);

std::string ResolutionText(int width, int height);
std::string MegabytesText(std::optional<int> megabytes);
std::string ProcessorText(const native::MachineFacts& machine);
std::string GraphicsDeviceText(const gfx::GraphicsFacts& graphics);
std::string MaxTextureSizeText(std::optional<int> size);
// The fact itself; "unknown" when it is absent or empty.
std::string FactText(const std::optional<std::string>& fact);

// "{0:F1}" of 1 / frame seconds; "unknown" for a frame of no length.
std::string FrameRateText(float frameSeconds);
// Megabytes with two decimals, then "MB".
std::string MemoryText(float megabytes);

// The frame-rate readout: average, minimum and maximum, one decimal each, on three lines.
std::string FpsReadoutText(float average, float minimum, float maximum);
// The memory readout: the thumbnails' memory and count, the open level's memory and their sum.
std::string RamReadoutText(float thumbMegabytes, int thumbCount, float gamingMegabytes);

// One item of the event list: the title in small bold type over the text, and the item's height for
// `lines` lines of text.
std::string EventItemText(std::string_view title, std::string_view text);
float EventItemHeight(int lines);

}  // namespace hp::screens::debug
