// The picture picker: a folder's sub-folders first and then its pictures, the way into a folder and up again,
// the empty state, a picture tapped opening the preview, and a grid that keeps only the cells in view holding
// thumbnails however far it scrolls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "MakeFixture.h"
#include "platform/gfx/LiveCounts.h"
#include "screens/make/PictureCell.h"

namespace hp::screens::test {
namespace {

class PickerControllerTest : public MakeTest {
protected:
    void SetUp() override {
        MakeTest::SetUp();
        Launch();
    }

    // Waits for the picker's own first listing before asking for the folder, then for a listing of
    // that folder. It checks with EXPECT because ASSERT needs a function that returns void, and
    // this one hands back the picker.
    PickerController& OpenPicker(const std::filesystem::path& folder) {
        host->Pictures().OpenPicker();
        EXPECT_TRUE(platform->RunUntil([&] { return Picker() && Picker()->PageShowed() && Picker()->Listed(); }));
        Picker()->Open(folder);
        EXPECT_TRUE(platform->RunUntil([&] { return Picker()->Listed() && Picker()->Folder() == folder; }));
        platform->StepFrames(2);
        return *Picker();
    }

    // The names the visible cells show, in the grid's order.
    std::vector<std::string> ShownCells(const PickerController& picker) const {
        // Built from the controller's two lists, not from the nodes on screen. The trailing slash
        // marks a folder, so an expected list also pins down which kind each entry is.
        std::vector<std::string> names;
        for (const auto& entry : picker.Folders()) names.push_back(entry.Name + "/");
        for (const auto& entry : picker.Pictures()) names.push_back(entry.Name);
        return names;
    }

    // Walks the whole tree below the grid and does not ask whether a node is active, so a cell
    // that is hidden but still holds its thumbnail counts too. The walk is a std::function because
    // it has to call itself.
    int CellsHoldingTextures() const {
        int holding = 0;
        std::function<void(ui::Node&)> walk = [&](ui::Node& node) {
            if (const auto* cell = node.GetComponent<PictureCell>(); cell && cell->HoldsTexture()) ++holding;
            for (int i = 0; i < node.ChildCount(); ++i) walk(node.Child(i));
        };
        walk(Require("Grid"));
        return holding;
    }
};

TEST_F(PickerControllerTest, ShowsFoldersFirstAndGoesIntoAFolderAndUpAgain) {
    const auto root = pictures.Path() / "Pictures";
    WritePicture(root / "beach.png", Blobs(64, 48));
    WritePicture(root / "Holiday" / "tent.png", Blobs(48, 64, 1));
    std::filesystem::create_directories(root / "Art");
    // Neither a folder nor a picture, so it must be missing from the list below.
    std::ofstream(root / "notes.txt") << "not a picture";

    PickerController& picker = OpenPicker(root);
    // "Art" was created last and still comes first, so the order is by name within the folders,
    // and "beach.png" follows them although it was written first.
    EXPECT_EQ((std::vector<std::string>{"Art/", "Holiday/", "beach.png"}), ShownCells(picker));
    EXPECT_EQ("Pictures", TitleOf(Require("PicturePicker")));
    EXPECT_TRUE(Require("ButtonUp").ActiveInHierarchy());

    // The second folder cell is "Holiday".
    int folders = 0;
    ui::Node* holiday = nullptr;
    std::function<void(ui::Node&)> walk = [&](ui::Node& node) {
        // The counter stands last in the condition, so it goes up only for an active folder cell;
        // the second such cell is taken and the loop below then stops descending.
        if (node.Name() == "PictureFolder" && node.ActiveInHierarchy() && ++folders == 2) holiday = &node;
        for (int i = 0; i < node.ChildCount() && !holiday; ++i) walk(node.Child(i));
    };
    walk(Require("Grid"));
    ASSERT_NE(nullptr, holiday);
    Tap(*holiday);
    // The folder is checked along with the listing, so a finished listing of the root cannot end
    // the wait.
    ASSERT_TRUE(platform->RunUntil([&] { return picker.Listed() && picker.Folder() == root / "Holiday"; }));
    EXPECT_EQ((std::vector<std::string>{"tent.png"}), ShownCells(picker));
    EXPECT_EQ("Holiday", TitleOf(Require("PicturePicker")));

    Tap("ButtonUp");
    ASSERT_TRUE(platform->RunUntil([&] { return picker.Listed() && picker.Folder() == root; }));
    EXPECT_EQ(3u, ShownCells(picker).size());
}

TEST_F(PickerControllerTest, AFolderWithNothingToShowSaysSo) {
    const auto empty = pictures.Path() / "Empty";
    std::filesystem::create_directories(empty);
    std::ofstream(empty / "readme.txt") << "no pictures here";
    OpenPicker(empty);
    EXPECT_TRUE(Require("EmptyState").ActiveInHierarchy());
    EXPECT_EQ(host->Context().Text("make/pickerEmpty"), Require("Message").GetComponent<ui::Text>()->GetText());

    // The same open picker moves on to a folder with a picture, which shows that the empty state
    // is also taken away again.
    WritePicture(pictures.Path() / "Full" / "one.png", Blobs(32, 32));
    Picker()->Open(pictures.Path() / "Full");
    ASSERT_TRUE(platform->RunUntil([&] { return Picker()->Folder() == pictures.Path() / "Full"; }));
    EXPECT_FALSE(Require("EmptyState").ActiveInHierarchy());
}

TEST_F(PickerControllerTest, APictureTappedOpensItsPreview) {
    const auto file = WritePicture(pictures.Path() / "Tap" / "blobs.png", Blobs(96, 96));
    OpenPicker(file.parent_path());
    // The folder holds one picture, so one textured cell means its thumbnail has arrived.
    ASSERT_TRUE(platform->RunUntil([&] { return CellsHoldingTextures() == 1; })) << "the thumbnail never came";
    Tap("PictureItem");
    ASSERT_TRUE(platform->RunUntil([&] { return Preview() && Preview()->PageShowed(); }));
    EXPECT_EQ(file, host->Pictures().File());
    EXPECT_EQ("blobs.png", Preview()->GetNode().FindByName("Title")->GetComponent<ui::Text>()->GetText());
}

TEST_F(PickerControllerTest, ScrollingAThousandPicturesKeepsOnlyTheCellsInViewHoldingTextures) {
    const auto folder = pictures.Path() / "Many";
    // One picture written many times: the folder's listing is what matters, not the pictures.
    const auto first = WritePicture(folder / "p0000.png", Blobs(40, 40));
    constexpr int kPictures = 1000;
    for (int i = 1; i < kPictures; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%04d.png", i);
        std::filesystem::copy_file(first, folder / name);
    }
    // Taken before the picker opens, so the difference checked at the end also includes whatever
    // textures the page itself brings.
    const auto texturesBefore = gfx::Live().textures;
    PickerController& picker = OpenPicker(folder);
    ASSERT_EQ(static_cast<std::size_t>(kPictures), picker.Pictures().size());
    auto& grid = *Require("Grid").GetComponent<ui::RecyclingStaggeredGrid>();
    // The limits below are measured in this count rather than a fixed number, so they follow the
    // window's size.
    const int shownAtTop = static_cast<int>(grid.ShownIndices().size());
    ASSERT_TRUE(platform->RunUntil([&] { return CellsHoldingTextures() == shownAtTop; }));
    int most = 0;
    // A screenful at a time, as a fast fling goes, to the end.
    for (int step = 0; step < 200 && grid.ShownIndices().back() < kPictures - 1; ++step) {
        const gfx::Vector2 at = grid.Scroll().ContentPosition();
        grid.Scroll().SetContentPosition({at.x, at.y + 1000});
        platform->StepFrames(3);
        // Sampled during the scroll, since a peak between two screenfuls would no longer be
        // visible once the grid has come to rest.
        most = std::max(most, CellsHoldingTextures());
    }
    ASSERT_TRUE(
        platform->RunUntil([&] { return CellsHoldingTextures() == static_cast<int>(grid.ShownIndices().size()); }));
    // With 12 cells shown at the top, for example, at most 24 of the 1000 pictures may hold a
    // texture at any sample.
    EXPECT_LE(most, 2 * shownAtTop) << "cells out of view gave their thumbnails up";
    EXPECT_LE(gfx::Live().textures - texturesBefore, 2 * shownAtTop + 8);
    // A front index above 500 proves that the grid really moved; otherwise the limits above would
    // hold without any scrolling.
    EXPECT_GT(grid.ShownIndices().front(), kPictures / 2) << "the grid reached the end";
}

}  // namespace
}  // namespace hp::screens::test
