/*
 * Builds the picker page and walks it from folder to folder. Build lays out the nodes and hands
 * them to the controller, whose constructor measures them and opens the flow's pictures folder.
 * From then on Open starts List, List fetches the listing on a worker, and ShowListing stores it
 * and restarts the grid, which asks NewCell for each square. A tapped folder leads back to Open, a
 * tapped picture goes on to PictureFlow. _generation ties the steps together: only the listing
 * asked for last may change _folder and _listing.
 */
#include "screens/make/PickerController.h"

#include <algorithm>
#include <cmath>

#include "platform/async/Lifetime.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Theme.h"
#include "screens/make/MakeParts.h"
#include "screens/make/PictureCell.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"
#include "screens/shell/SafeAreaController.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr const char* kLogName = "PickerController";
constexpr float kPadding = theme::Spacing(2);
constexpr float kSpacing = theme::Spacing(1);
constexpr float kArtSize = 160;
constexpr float kMessageHeight = 48;
constexpr float kHintHeight = 72;
// The sum of the heights and gaps BuildEmptyState stacks up, so a change to the spacing there has
// to be made here too.
constexpr float kEmptyHeight = kArtSize + theme::Spacing(4) + kMessageHeight + theme::Spacing(1) + kHintHeight;
constexpr gfx::Color kArtColor = theme::Hex(0xFF9B7E, 0.16f);

// filename() is empty for a root or a path ending in a separator, and the whole path stands in:
// "/data/Pictures" gives "Pictures", "/" gives "/".
std::string FolderTitle(const std::filesystem::path& folder) {
    const std::string name = folder.filename().string();
    return name.empty() ? folder.string() : name;
}

struct EmptyPart {
    ui::Node& node;
    ui::Text& message;
};

// A soft disc with a picture, what the folder lacks, and where pictures come from.
EmptyPart BuildEmptyState(ui::Node& area, ScreenContext& context) {
    ui::Node& empty = area.AddChild("EmptyState");
    empty.SetAnchors({0, 0.5f}, {1, 0.5f});
    // The anchors span the area's width, so the negative width takes kMakeMargin off each side.
    empty.SizeDelta = {-2 * kMakeMargin, kEmptyHeight};
    ui::Node& art = Box(empty, "Art", (empty.Size().x - kArtSize) / 2, 0, {kArtSize, kArtSize});
    art.SetAnchors({0.5f, 1}, {0.5f, 1});
    art.Pivot = {0.5f, 1};
    art.AnchoredPosition = {0, 0};
    Fill(art, kArtColor).SetShape(ui::ImageShape::Circle());
    art.GetComponent<ui::Image>()->SetRaycastTarget(false);
    Icon(Stretched(art, "Icon"), theme::icon::kImage, 72, theme::kAccentPressed);
    float y = kArtSize + theme::Spacing(4);
    ui::Text& message = Label(Band(empty, "Message", y, kMessageHeight), context.Text("make/pickerEmpty"),
                              theme::kTextSubtitle, theme::kText, true, ui::TextAnchor::MiddleCenter);
    y += kMessageHeight + theme::Spacing(1);
    ui::Text& hint = Label(Band(empty, "Hint", y, kHintHeight), context.Text("make/pickerEmptyHint"), theme::kTextBody,
                           theme::kTextSecondary, false, ui::TextAnchor::UpperCenter);
    hint.SetWrap(true);
    // Hidden until ShowListing finds a folder with no items, so the message does not flash up
    // while the first listing runs.
    empty.SetActive(false);
    return {empty, message};
}

}  // namespace

PickerController::PickerController(ui::Node& node, ScreenContext& context, PictureFlow& flow, const Parts& parts)
    : UIBaseController(node),
      _context(context),
      _slide(node, context),
      _flow(flow),
      _buttonUp(parts.buttonUp),
      _title(parts.title),
      _grid(parts.grid),
      _emptyState(parts.emptyState.Handle()),
      _emptyMessage(parts.emptyMessage) {
    _titleWidth = parts.title.GetNode().Size().x;
    const float width = parts.grid.GetNode().Size().x;
    // Rounded to the nearest count, then held to the minimum: a width of 1000 gives 4.17 and so 4
    // columns, while 500 gives 2 and is raised to 3.
    _columns = std::max(kMinColumns, static_cast<int>(std::lround(width / kCellWidth)));
    // Closer than the home grids' tiles, as a photo picker's squares sit.
    _side =
        std::floor((width - 2 * kPadding - kSpacing * static_cast<float>(_columns - 1)) / static_cast<float>(_columns));
    parts.buttonClose.AddOnClick([this] { OnClickClose(); });
    parts.buttonUp.AddOnClick([this] { OpenParent(); });
    // Nothing is listed yet, so there is no parent to go to; ShowListing decides on this button
    // for each folder.
    parts.buttonUp.GetNode().SetActive(false);
    Open(flow.PicturesFolder());
}

ui::Node& PickerController::Build(ui::Node& parent, ScreenContext& context) {
    HP_ASSERT(context.Pictures != nullptr, "the picker needs the shell's PictureFlow in its ScreenContext");
    ui::Node& page = Stretched(parent, "PicturePicker");
    Fill(Stretched(page, "Background"), theme::kBackground);
    ui::Node& safe = Stretched(page, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);
    const MakeTopBar top = BuildMakeTopBar(safe, "");
    ui::Button& up = IconButton(top.bar, "ButtonUp", theme::icon::kUp, theme::kSurface);
    ui::Node& upNode = up.GetNode();
    upNode.SetAnchors({1, 0.5f}, {1, 0.5f});
    upNode.Pivot = {1, 0.5f};
    upNode.AnchoredPosition = {-theme::Spacing(3), 0};
    Fill(Band(safe, "Hairline", kMakeTopBarHeight - theme::kHairlineWidth, theme::kHairlineWidth), theme::kHairline)
        .SetRaycastTarget(false);

    ui::Node& area = safe.AddChild("Pictures");
    area.Stretch();
    // Lowers the area's top edge by the bar's height, so the grid starts beneath the bar.
    area.SetOffsetMax({0, -kMakeTopBarHeight});
    ui::Node& gridNode = Stretched(area, "Grid");
    HitArea(gridNode);
    gridNode.AddComponent<ui::RectMask>();
    auto& grid = gridNode.AddComponent<ui::RecyclingStaggeredGrid>();
    // NewCell asks for cells by these same two names. The builder keeps a reference to the
    // context, which must therefore outlive the grid; the names are literals and stay valid after
    // the loop.
    for (const char* name : {"PictureFolder", "PictureItem"})
        grid.RegisterTemplate(name, [&context, name] { return PictureCell::Build(context, name); });
    const EmptyPart empty = BuildEmptyState(area, context);

    // Added last, because the constructor reads the sizes of the title and the grid and starts the
    // first listing.
    page.AddComponent<PickerController>(context, *context.Pictures,
                                        Parts{top.back, up, top.title, grid, empty.node, empty.message});
    return page;
}

void PickerController::Register(ui::PageResources& pages, ScreenContext& context) {
    pages.Register("UI/PicturePicker",
                   [&context](ui::Node& parent) -> async::Task<ui::Node*> { co_return &Build(parent, context); });
}

void PickerController::Open(std::filesystem::path folder) {
    _listed = false;
    // The raised number makes any listing still on its way out of date, so quick taps on several
    // folders end with the last one.
    async::Spawn(Lifetime(), List(++_generation, std::move(folder)), kLogName);
}

void PickerController::OpenParent() {
    // A root is its own parent_path, so the second test stops "/" from opening itself again.
    // Before the first listing arrives _folder is empty and nothing happens. The step up starts
    // from the folder on show, not from one still being listed.
    if (_folder.has_parent_path() && _folder.parent_path() != _folder) Open(_folder.parent_path());
}

async::Task<void> PickerController::List(std::uint64_t generation, std::filesystem::path folder) {
    // The code after the worker's answer touches members, so the coroutine is bound to the
    // controller's lifetime before it first waits.
    co_await async::OwnedBy(Lifetime());
    // The worker gets its own copy of the path, since this coroutine still needs `folder` once the
    // listing is back.
    auto list = [folder] { return fs::ListPictureFolder(folder); };
    fs::PictureListing listing = co_await async::OnWorker(std::move(list));
    // A folder tapped since then wins.
    if (generation != _generation) co_return;
    // Set only together with its listing, so Folder(), the title and the squares agree while
    // another folder is being read.
    _folder = std::move(folder);
    ShowListing(std::move(listing));
    _listed = true;
}

void PickerController::ShowListing(fs::PictureListing listing) {
    // Stored before the grid is started, because NewCell reads its entries from here.
    _listing = std::move(listing);
    if (ui::Text* title = _title.Get()) FitText(*title, FolderTitle(_folder), _titleWidth);
    if (ui::Button* up = _buttonUp.Get())
        up->GetNode().SetActive(_folder.has_parent_path() && _folder.parent_path() != _folder);
    // Folders and pictures share one run of indices: 3 folders and 10 pictures make 13 items,
    // folders at 0 to 2 and pictures at 3 to 12.
    const int count = static_cast<int>(_listing.Folders.size() + _listing.Pictures.size());
    if (ui::Node* empty = _emptyState.Get()) empty->SetActive(count == 0);
    // Set for every listing, but seen only when there are no items; an error that comes with some
    // entries still shows those entries.
    if (ui::Text* message = _emptyMessage.Get())
        message->SetText(_context.Text(_listing.Error.empty() ? "make/pickerEmpty" : "make/pickerUnreadable"));
    ui::RecyclingStaggeredGrid* grid = _grid.Get();
    if (!grid) return;
    ui::StaggeredGridLayout layout{.Placement = {.Columns = _columns,
                                                 .PaddingLeft = kPadding,
                                                 .PaddingRight = kPadding,
                                                 .PaddingTop = kPadding,
                                                 .PaddingBottom = theme::Spacing(3),
                                                 .ColumnSpacing = kSpacing,
                                                 .ItemSpacing = kSpacing}};
    grid->Init(count, layout, [this](ui::RecyclingStaggeredGrid& view, int index) { return NewCell(view, index); });
}

ui::Node* PickerController::NewCell(ui::RecyclingStaggeredGrid& grid, int index) {
    if (index < 0) return nullptr;
    const auto at = static_cast<std::size_t>(index);
    const bool folder = at < _listing.Folders.size();
    // The folder test must come first: the sizes are unsigned, and for a folder's index the
    // subtraction would wrap round. With 3 folders and 10 pictures, index 3 is picture 0 and index
    // 13 gets no cell.
    if (!folder && at - _listing.Folders.size() >= _listing.Pictures.size()) return nullptr;
    // The first row, indices 0 to 3 with 4 columns, asks for no padding of its own above it, as
    // the layout's PaddingTop already sets it off from the edge.
    const std::optional<float> topPadding = index < _columns ? std::optional<float>(0) : std::nullopt;
    ui::Node& node = grid.NewItem(folder ? "PictureFolder" : "PictureItem", topPadding);
    auto& cell = *node.GetComponent<PictureCell>();
    // Comes before the cell is filled, because Bind fits the name to the width set here.
    cell.SetSide(_side);
    if (folder) {
        const fs::PictureEntry& entry = _listing.Folders[at];
        // The tap keeps a copy of the path: `entry` points into _listing, which the next folder
        // replaces.
        cell.ShowFolder(entry.Path, entry.Name, [this, path = entry.Path] { Open(path); });
    } else {
        const fs::PictureEntry& entry = _listing.Pictures[at - _listing.Folders.size()];
        cell.ShowPicture(entry.Path, entry.Name, [this, path = entry.Path] { _flow.OpenPicture(path); });
    }
    return &node;
}

async::Task<void> PickerController::Show(Callbacks callback) {
    // Each task is made in its own statement: GCC 12 destroys what is built inside a co_await twice.
    std::function<void()> shown = callback.empty() ? nullptr : std::move(callback.front());
    auto slide = _slide.Show(std::move(shown));
    co_await std::move(slide);
}

async::Task<void> PickerController::Hide(std::function<void()> callback) {
    auto slide = _slide.Hide(nullptr, std::move(callback));
    co_await std::move(slide);
}

void PickerController::OnClickClose() {
    // Both the close button and Back() end here. A tap counts only while the page is shown and not
    // already leaving, so a second one cannot start another Hide.
    if (!_slide.Shown() || _slide.Hiding()) return;
    async::Spawn(Hide(nullptr), kLogName);
}

}  // namespace hp::screens
