// PreviewController: the preview page (page type PicturePreview, popup layer) — the chosen picture as it would
// look as a level, a control of three details that makes the preview again (the old one fades while the new
// one is made, and a newer choice supersedes an older one: its work is stopped and its answer dropped),
// "Start painting", which hands the picture to the making page, and back. A picture that cannot become a level
// ends here with a message that says why, and nothing to start. Built anew for each showing and destroyed once
// gone. Owned by its page's node; main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "levelgen/PictureLevel.h"
#include "platform/async/Task.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageResources.h"
#include "platform/ui/Text.h"
#include "screens/gallery/GallerySwitcherController.h"
#include "screens/make/PictureFlow.h"
#include "screens/shell/PageSlide.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class PreviewController : public UIBaseController {
public:
    // Pixels of the preview's side.
    static constexpr int kPreviewPixels = 512;
    // The old preview's alpha while the new one is made.
    static constexpr float kBusyAlpha = 0.35f;
    static constexpr float kFadeSeconds = 0.2f;

    struct Parts {
        ui::Button& buttonClose;
        ui::Text& title;
        ui::Image& picture;
        ui::CanvasGroup& pictureGroup;
        ui::CanvasGroup& busy;
        ui::CanvasGroup& controls;
        ui::CanvasGroup& problem;
        ui::Text& problemMessage;
        ui::Button& buttonStart;
        GallerySwitcherController& simple;
        GallerySwitcherController& medium;
        GallerySwitcherController& detailed;
    };

    PreviewController(ui::Node& node, ScreenContext& context, PictureFlow& flow, const Parts& parts);

    static ui::Node& Build(ui::Node& parent, ScreenContext& context);
    static void Register(ui::PageResources& pages, ScreenContext& context);

    async::Task<void> Show(Callbacks callback) override;
    async::Task<void> Hide(std::function<void()> callback) override;
    void Back() override { OnClickClose(); }
    void OnDestroy() override;

    // Reads `file` and previews it at medium detail.
    void ShowFile(std::filesystem::path file);
    void SelectDetail(levelgen::Detail detail);
    // Ends the page's way on: the message for `problem` in place of the picture.
    void ShowProblem(levelgen::PictureProblem problem);

    levelgen::Detail ChosenDetail() const { return _detail; }
    // The preview of the chosen detail is shown and can be started.
    bool PreviewReady() const { return _ready; }
    std::optional<levelgen::PictureProblem> Problem() const { return _problem; }
    // Previews made and shown so far (superseded ones are not).
    int PreviewsShown() const { return _previewsShown; }
    bool PageShowed() const { return _slide.Shown(); }
    bool Leaving() const { return _slide.Hiding(); }

private:
    async::Task<void> LoadPicture(std::uint64_t generation, std::filesystem::path file);
    async::Task<void> MakePreview(std::uint64_t generation, levelgen::Detail detail);
    // A new choice: the running work is stopped and whatever it answers is dropped.
    std::uint64_t Supersede();
    void SetBusy(bool busy);
    void SetStartable(bool startable);
    void OnClickClose();
    void OnClickStart();

    ScreenContext& _context;
    PageSlide _slide;
    PictureFlow& _flow;
    ui::Handle<ui::Button> _buttonClose;
    ui::Handle<ui::Text> _title;
    ui::Handle<ui::Image> _picture;
    ui::Handle<ui::CanvasGroup> _pictureGroup;
    ui::Handle<ui::CanvasGroup> _busy;
    ui::Handle<ui::CanvasGroup> _controls;
    ui::Handle<ui::CanvasGroup> _problemGroup;
    ui::Handle<ui::Text> _problemMessage;
    ui::Handle<ui::Button> _buttonStart;
    ui::Handle<GallerySwitcherController> _tabs[3];
    float _titleWidth = 0;

    std::optional<levelgen::Picture> _source;
    std::shared_ptr<const gfx::Texture> _shown;
    levelgen::Detail _detail = levelgen::Detail::Medium;
    std::uint64_t _generation = 0;
    std::stop_source _stop;
    bool _ready = false;
    std::optional<levelgen::PictureProblem> _problem;
    int _previewsShown = 0;
    tween::Tween<float> _pictureFade;
    tween::Tween<float> _busyFade;
};

}  // namespace hp::screens
