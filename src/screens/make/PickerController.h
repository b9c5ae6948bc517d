// PickerController: the picture picker (page type PicturePicker, popup layer) — one folder at a time as a
// grid of squares the way a phone's photo picker shows a folder: its sub-folders first, then its pictures,
// newest first. The bar over it names the folder and has a way up; a folder with nothing to show says so.
// The grid recycles its cells, so a folder of thousands keeps a screenful of thumbnails. A picture tapped
// goes to the preview. The folder is listed on a worker. Built anew for each showing and destroyed once
// gone. Owned by its page's node; main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/async/Task.h"
#include "platform/fs/PictureFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Node.h"
#include "platform/ui/PageResources.h"
#include "platform/ui/RecyclingStaggeredGrid.h"
#include "platform/ui/Text.h"
#include "screens/make/PictureFlow.h"
#include "screens/shell/PageSlide.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class PickerController : public UIBaseController {
public:
    // A cell is about this wide; a phone shows three in a row, never fewer.
    static constexpr float kCellWidth = 240;
    static constexpr int kMinColumns = 3;

    struct Parts {
        ui::Button& buttonClose;
        ui::Button& buttonUp;
        ui::Text& title;
        ui::RecyclingStaggeredGrid& grid;
        ui::Node& emptyState;
        ui::Text& emptyMessage;
    };

    PickerController(ui::Node& node, ScreenContext& context, PictureFlow& flow, const Parts& parts);

    static ui::Node& Build(ui::Node& parent, ScreenContext& context);
    static void Register(ui::PageResources& pages, ScreenContext& context);

    async::Task<void> Show(Callbacks callback) override;
    async::Task<void> Hide(std::function<void()> callback) override;
    void Back() override { OnClickClose(); }

    // Lists `folder` in the grid (on a worker); the one shown until then stays.
    void Open(std::filesystem::path folder);
    void OpenParent();

    const std::filesystem::path& Folder() const { return _folder; }
    // The folder asked for last has been listed.
    bool Listed() const { return _listed; }
    const std::vector<fs::PictureEntry>& Folders() const { return _listing.Folders; }
    const std::vector<fs::PictureEntry>& Pictures() const { return _listing.Pictures; }
    bool PageShowed() const { return _slide.Shown(); }

private:
    async::Task<void> List(std::uint64_t generation, std::filesystem::path folder);
    void ShowListing(fs::PictureListing listing);
    ui::Node* NewCell(ui::RecyclingStaggeredGrid& grid, int index);
    void OnClickClose();

    ScreenContext& _context;
    PageSlide _slide;
    PictureFlow& _flow;
    ui::Handle<ui::Button> _buttonUp;
    ui::Handle<ui::Text> _title;
    ui::Handle<ui::RecyclingStaggeredGrid> _grid;
    ui::NodeHandle _emptyState;
    ui::Handle<ui::Text> _emptyMessage;
    float _titleWidth = 0;
    int _columns = kMinColumns;
    float _side = 0;

    std::filesystem::path _folder;
    fs::PictureListing _listing;
    std::uint64_t _generation = 0;
    bool _listed = false;
};

}  // namespace hp::screens
