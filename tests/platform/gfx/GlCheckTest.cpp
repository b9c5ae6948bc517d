#include "platform/gfx/GlCheck.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include "support/GlTestContext.h"
#include "support/LogCapture.h"

namespace hp::gfx {
namespace {

class GlCheckTest : public test::GlTest {};

TEST_F(GlCheckTest, PendingErrorsAreLoggedWithTheCallSiteAndCleared) {
    test::LogCapture log;
    glEnable(0x1234);  // not a capability

    EXPECT_EQ(LogGlErrors("Renderer.cpp", 42), 1);

    EXPECT_TRUE(log.Contains("error|GL_INVALID_ENUM (0x0500) at Renderer.cpp:42")) << log.Joined();
    EXPECT_EQ(LogGlErrors("Renderer.cpp", 43), 0) << "the error was cleared";
}

}  // namespace
}  // namespace hp::gfx
