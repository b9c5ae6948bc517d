// The --screenshot FILE option of the tools that open a window: the next frame the application draws, written
// as an opaque PNG. Main thread only, between frames.
#pragma once

#include <string>

#include "platform/Result.h"
#include "platform/app/Application.h"

namespace hp::common {

// Runs one frame, writes its picture to `path` and prints "PATH: W x H" on standard output, or says why not.
Result<void> WriteScreenshot(application::Application& app, const std::string& path);

}  // namespace hp::common
