// The --screenshot FILE option of the tools that open a window: the next frame the application draws, written
// as an opaque PNG. Main thread only, between frames.
#pragma once

#include <string>

#include "platform/app/Application.h"

namespace hp::common {

// Runs one frame, writes its picture to `path` and prints "PATH: W x H" on standard output. On failure it
// answers false with the reason in `error`.
bool WriteScreenshot(application::Application& app, const std::string& path, std::string* error);

}  // namespace hp::common
