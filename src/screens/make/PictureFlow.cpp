/*
 * Moves the player between the picture pages by sending show and hide events on the bus, and keeps
 * what the next page needs in _file and _pending.
 */
#include "screens/make/PictureFlow.h"

#include "app/BusEvents.h"
#include "screens/make/PreviewController.h"

namespace hp::screens {

void PictureFlow::OpenPicker() { _bus.SendEvent(app::ComEventShowUI{app::PageType::PicturePicker, {}}); }

void PictureFlow::OpenPicture(std::filesystem::path file) {
    // Stored before the event goes out, because a newly built preview reads File() in its
    // constructor.
    _file = std::move(file);
    if (PreviewController* preview = _preview.Get(); preview && !preview->Leaving()) {
        preview->ShowFile(_file);
        return;
    }
    _bus.SendEvent(app::ComEventShowUI{app::PageType::PicturePreview, {}});
}

void PictureFlow::Attach(PreviewController& preview) { _preview = ui::Handle<PreviewController>(preview); }

void PictureFlow::StartMaking(Request request) {
    // Stored first, so the making page finds its request.
    _pending = std::move(request);
    _bus.SendEvent(app::ComEventShowUI{app::PageType::PictureMaking, {}});
}

void PictureFlow::Made(std::shared_ptr<level::LevelData> level) {
    // The loading page opens over the three, which slide away beneath it.
    _maker.Open(std::move(level));
    for (app::PageType page :
         {app::PageType::PictureMaking, app::PageType::PicturePreview, app::PageType::PicturePicker})
        _bus.SendEvent(app::ComEventHideUI{page, nullptr});
}

void PictureFlow::MakingFailed(const levelgen::PictureError& error) {
    // With no preview page left, the failure is dropped silently.
    if (PreviewController* preview = _preview.Get()) preview->ShowProblem(error.code);
}

}  // namespace hp::screens
