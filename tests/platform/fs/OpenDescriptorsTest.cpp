#include "platform/fs/OpenDescriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace hp::fs {
namespace {

TEST(OpenDescriptorsTest, CountsWhatIsOpenedAndClosed) {
    const int before = OpenDescriptorCount();
    ASSERT_GE(before, 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int file = ::open("/dev/null", O_RDONLY);
    EXPECT_EQ(OpenDescriptorCount(), before + 3);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ::close(file);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
}  // namespace hp::fs
