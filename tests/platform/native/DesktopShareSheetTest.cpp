#include "platform/native/DesktopShareSheet.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/fs/AtomicFile.h"
#include "support/FileBytes.h"
#include "support/LoopDriver.h"
#include "support/TempDir.h"

namespace hp::native {
namespace {

TEST(FileUrlTest, EncodesEverythingButUnreservedCharactersAndSlashes) {
    EXPECT_EQ("file:///data/Share/2026-03-01-08-15-00.jpg", FileUrl("/data/Share/2026-03-01-08-15-00.jpg"));
    EXPECT_EQ("file:///data/Share/shot%20%282%29.jpg", FileUrl("/data/Share/shot (2).jpg"));
    EXPECT_EQ("file:///d/%23%3F%25~_.jpg", FileUrl("/d/#?%~_.jpg"));
    EXPECT_EQ("file:///d/caf%C3%A9.jpg", FileUrl("/d/caf\xC3\xA9.jpg"));
}

class DesktopShareSheetTest : public ::testing::Test {
protected:
    std::optional<std::string> Share(const std::string& fileName, std::vector<std::uint8_t> bytes) {
        std::optional<std::string> code;
        sheet.Share("Hueprint", fileName, std::move(bytes), [&](const std::string& answer) { code = answer; });
        EXPECT_FALSE(code.has_value()) << "answered before Share returned";
        EXPECT_TRUE(driver.RunUntil([&] { return code.has_value(); }));
        return code;
    }

    test::LoopDriver driver;
    test::TempDir temp;
    std::filesystem::path shareFolder = temp.Path() / "Share";
    bool openSucceeds = true;
    std::vector<std::string> opened;
    DesktopShareSheet sheet{shareFolder, [this](const std::string& url) {
                                opened.push_back(url);
                                return openSucceeds;
                            }};
    const std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0x00, 0x7F, 0xFF, 0xD9};
};

TEST_F(DesktopShareSheetTest, WritesTheFileOpensItAndReportsShared) {
    EXPECT_EQ("shared", Share("2026-03-01-08-15-00.jpg", jpeg));
    EXPECT_EQ(jpeg, test::FileBytes(shareFolder / "2026-03-01-08-15-00.jpg"));
    EXPECT_EQ(std::vector<std::string>{FileUrl(shareFolder / "2026-03-01-08-15-00.jpg")}, opened);
}

TEST_F(DesktopShareSheetTest, ASecondShareOfTheSameNameKeepsTheFirstFile) {
    const std::vector<std::uint8_t> second{1, 2, 3};
    EXPECT_EQ("shared", Share("shot.jpg", jpeg));
    EXPECT_EQ("shared", Share("shot.jpg", second));
    EXPECT_EQ(jpeg, test::FileBytes(shareFolder / "shot.jpg"));
    EXPECT_EQ(second, test::FileBytes(shareFolder / "shot (2).jpg"));
    ASSERT_EQ(2u, opened.size());
    EXPECT_EQ(FileUrl(shareFolder / "shot (2).jpg"), opened[1]);
}

TEST_F(DesktopShareSheetTest, FailuresAnswerTheirCodeAndOpenNothingUnwritten) {
    openSucceeds = false;
    EXPECT_EQ("open_failed", Share("a.jpg", jpeg));
    EXPECT_EQ(1u, opened.size());

    EXPECT_EQ("refused_name", Share("../outside.jpg", jpeg));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "outside.jpg"));

    std::filesystem::remove_all(shareFolder);
    std::ofstream(shareFolder) << "a file where the folder should be";
    EXPECT_EQ("write_failed", Share("b.jpg", jpeg));
    EXPECT_EQ(1u, opened.size());
}

}  // namespace
}  // namespace hp::native
