// PictureFlow: the way from a picture of the player's to a level — the picker, the preview and the making page
// in turn — and what they hand each other: the chosen file, the picture as read, the detail and its preview.
// A file dropped on the window joins the flow at the preview. When the level is made the three pages close
// and the level opens the way a tapped tile opens one. Owned by the shell, reached through ScreenContext;
// main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "app/MainBus.h"
#include "level/LevelData.h"
#include "levelgen/PictureLevel.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Handle.h"
#include "screens/make/PictureLevelMaker.h"

namespace hp::screens {

class PreviewController;

class PictureFlow {
public:
    PictureFlow(app::MainBus& bus, PictureLevelMaker& maker, std::filesystem::path picturesFolder)
        : _bus(bus), _maker(maker), _picturesFolder(std::move(picturesFolder)) {}

    PictureLevelMaker& Maker() const { return _maker; }
    // Where the picker starts: the player's pictures folder.
    const std::filesystem::path& PicturesFolder() const { return _picturesFolder; }

    void OpenPicker();
    // Previews `file`: a preview already open starts over with it.
    void OpenPicture(std::filesystem::path file);
    const std::filesystem::path& File() const { return _file; }
    // The preview page says it is there, so that a later picture goes to it.
    void Attach(PreviewController& preview);

    // What the making page makes.
    struct Request {
        levelgen::Picture picture;
        levelgen::Detail detail = levelgen::Detail::Medium;
        std::shared_ptr<const gfx::Texture> preview;
    };
    void StartMaking(Request request);
    const std::optional<Request>& Pending() const { return _pending; }
    // The making page takes the request as it starts, so that a stopped one holds no picture.
    std::optional<Request> TakePending() { return std::exchange(_pending, std::nullopt); }
    // The level is on the device: the pages close and it opens.
    void Made(std::shared_ptr<level::LevelData> level);
    // Making failed for another reason than a stop: the preview says why.
    void MakingFailed(const levelgen::PictureError& error);

private:
    app::MainBus& _bus;
    PictureLevelMaker& _maker;
    std::filesystem::path _picturesFolder;
    std::filesystem::path _file;
    std::optional<Request> _pending;
    ui::Handle<PreviewController> _preview;
};

}  // namespace hp::screens
