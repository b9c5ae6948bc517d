#include "platform/native/PicturesDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "support/TempDir.h"

namespace hp::native {
namespace {

TEST(PicturesDirectoryFromUserDirsTest, ReadsTheLastQuotedPicturesLine) {
    struct Case {
        const char* text;
        std::optional<std::filesystem::path> expected;
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ana/Pictures"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"",
         "/home/ana/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ana"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"\n", "/home/ana/My \"Shots\""},
        {"XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", "/home/ana/New"},
        {"#XDG_PICTURES_DIR=\"$HOME/Commented\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/Unquoted\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/Unterminated\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"Relative\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, PicturesDirectoryFromUserDirs(c.text, "/home/ana")) << c.text;
}

TEST(PicturesDirectoryFromUserDirsTest, AHomeLineNeedsAHome) {
    EXPECT_EQ(std::nullopt, PicturesDirectoryFromUserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""));
}

class PicturesDirectoryTest : public ::testing::Test {
protected:
    void WriteUserDirs(const std::filesystem::path& configDir, const std::string& text) {
        std::filesystem::create_directories(configDir);
        std::ofstream(configDir / "user-dirs.dirs") << text;
    }
    std::optional<std::filesystem::path> Resolve() {
        return PicturesDirectory([this](const std::string& name) -> std::optional<std::string> {
            auto found = variables.find(name);
            if (found == variables.end()) return std::nullopt;
            return found->second;
        });
    }

    test::TempDir temp;
    std::string home = (temp.Path() / "home").string();
    std::map<std::string, std::string> variables{{"HOME", home}};
};

TEST_F(PicturesDirectoryTest, TheVariableComesFirst) {
    WriteUserDirs(temp.Path() / "home" / ".config", "XDG_PICTURES_DIR=\"$HOME/FromFile\"\n");
    variables["XDG_PICTURES_DIR"] = "/media/pictures";
    EXPECT_EQ(std::filesystem::path("/media/pictures"), Resolve());
}

TEST_F(PicturesDirectoryTest, RelativeOrEmptyVariablesAreIgnored) {
    variables["XDG_PICTURES_DIR"] = "pictures";
    variables["XDG_CONFIG_HOME"] = "";
    EXPECT_EQ(std::filesystem::path(home) / "Pictures", Resolve());
    variables["XDG_PICTURES_DIR"] = "";
    EXPECT_EQ(std::filesystem::path(home) / "Pictures", Resolve());
}

TEST_F(PicturesDirectoryTest, UserDirsFileUnderTheHomeConfigFolder) {
    WriteUserDirs(temp.Path() / "home" / ".config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(std::filesystem::path(home + "/Bilder"), Resolve());
}

TEST_F(PicturesDirectoryTest, UserDirsFileUnderXdgConfigHome) {
    WriteUserDirs(temp.Path() / "home" / ".config", "XDG_PICTURES_DIR=\"$HOME/NotThisOne\"\n");
    WriteUserDirs(temp.Path() / "config", "XDG_PICTURES_DIR=\"$HOME/Imagens\"\n");
    variables["XDG_CONFIG_HOME"] = (temp.Path() / "config").string();
    EXPECT_EQ(std::filesystem::path(home + "/Imagens"), Resolve());
}

TEST_F(PicturesDirectoryTest, WithoutAUsableLineThePicturesFolderOfTheHome) {
    EXPECT_EQ(std::filesystem::path(home) / "Pictures", Resolve());
    WriteUserDirs(temp.Path() / "home" / ".config", "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(std::filesystem::path(home) / "Pictures", Resolve());
}

TEST_F(PicturesDirectoryTest, NothingWithoutAHome) {
    variables.clear();
    EXPECT_EQ(std::nullopt, Resolve());
    WriteUserDirs(temp.Path() / "config", "XDG_PICTURES_DIR=\"/srv/photos\"\n");
    variables["XDG_CONFIG_HOME"] = (temp.Path() / "config").string();
    EXPECT_EQ(std::filesystem::path("/srv/photos"), Resolve());
}

}  // namespace
}  // namespace hp::native
