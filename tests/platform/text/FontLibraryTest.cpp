#include "platform/text/FontLibrary.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

namespace hp::text {
namespace {

TEST(FontLibraryTest, FindsNotoSansRegularAndBoldAndTheIconFont) {
    FontLibrary library;
    std::string error;
    auto sans = library.LoadFamily(kSansFamilies, error);
    ASSERT_TRUE(sans) << error;
    EXPECT_EQ(sans->Regular->FamilyName(), "Noto Sans");
    EXPECT_EQ(sans->Regular->File().filename(), "NotoSans-Regular.ttf");
    ASSERT_NE(sans->Bold, nullptr);
    EXPECT_EQ(sans->Bold->File().filename(), "NotoSans-Bold.ttf");
    EXPECT_NE(sans->Regular->GlyphIndex(U'7'), 0u);

    auto icons = library.LoadFamily(kIconFamilies, error);
    ASSERT_TRUE(icons) << error;
    EXPECT_EQ(icons->Regular->FamilyName(), "Material Icons");
    EXPECT_EQ(icons->Regular->File().extension(), ".ttf") << "TrueType before the web font containers";
    EXPECT_NE(icons->Regular->GlyphIndex(U'\uE88A'), 0u) << "the \"home\" icon";
    EXPECT_EQ(&icons->Face(true), icons->Regular) << "no bold icons: bold text uses the regular face";
}

TEST(FontLibraryTest, FallsBackToTheNextInstalledFamily) {
    FontLibrary library;
    std::string error;
    const std::string_view families[] = {"No Such Family Anywhere", "Noto Sans"};
    auto family = library.LoadFamily(families, error);
    ASSERT_TRUE(family) << error;
    EXPECT_EQ(family->Regular->FamilyName(), "Noto Sans");
}

TEST(FontLibraryTest, NoInstalledFamilyIsAClearError) {
    FontLibrary library;
    std::string error;
    const std::string_view families[] = {"No Such Family", "Nor This One"};
    EXPECT_FALSE(library.LoadFamily(families, error));
    EXPECT_EQ(error,
              "none of the font families \"No Such Family\", \"Nor This One\" is installed (scripts/install-deps "
              "installs fonts-noto-core and fonts-material-design-icons-iconfont)");
    EXPECT_EQ(FontLibrary::FindFile("No Such Family", FontWeight::Regular), std::nullopt);
}

TEST(FontLibraryTest, AFileThatIsNoFontIsAnErrorAndAFontLoadsOnce) {
    hp::test::TempDir dir;
    std::ofstream(dir / "broken.ttf") << "not a font at all";
    FontLibrary library;
    std::string error;
    EXPECT_EQ(library.LoadFile(dir / "broken.ttf", error), nullptr);
    EXPECT_NE(error.find("FreeType cannot open"), std::string::npos) << error;

    auto file = FontLibrary::FindFile("Noto Sans", FontWeight::Bold);
    ASSERT_TRUE(file);
    FontFace* first = library.LoadFile(*file, error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(library.LoadFile(*file, error), first);
}

}  // namespace
}  // namespace hp::text
