// MakingController: the making page (page type PictureMaking, popup layer) — the preview of the level being
// made, and under it a progress bar that follows the maker's fraction smoothly without ever running ahead of
// it, with a cancel button that stops the work and goes back to the preview. Once the level is on the device
// the flow opens it; a failure goes back to the preview, which says why. Built anew for each making and
// destroyed once gone. Owned by its page's node; main thread only.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>

#include "platform/async/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "platform/ui/PageResources.h"
#include "platform/ui/Text.h"
#include "screens/make/PictureFlow.h"
#include "screens/shell/PageSlide.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class MakingController : public UIBaseController {
public:
    // How fast the bar closes on the reported fraction: the gap shrinks by this share each second.
    static constexpr float kCatchUpPerSecond = 6;

    struct Parts {
        ui::Image& picture;
        ui::Text& percent;
        ui::Node& fill;
        ui::Button& buttonCancel;
    };

    MakingController(ui::Node& node, ScreenContext& context, PictureFlow& flow, const Parts& parts);

    static ui::Node& Build(ui::Node& parent, ScreenContext& context);
    static void Register(ui::PageResources& pages, ScreenContext& context);

    async::Task<void> Show(Callbacks callback) override;
    async::Task<void> Hide(std::function<void()> callback) override;
    void Back() override { OnClickCancel(); }
    void Update(float frameSeconds) override;
    void OnDestroy() override;

    // What the bar shows, 0..1, and what the maker last reported.
    float Shown() const { return _shown; }
    float Reported() const { return _reported->load(); }
    bool PageShowed() const { return _slide.Shown(); }

private:
    async::Task<void> Make(PictureFlow::Request request);
    void OnClickCancel();

    ScreenContext& _context;
    PageSlide _slide;
    PictureFlow& _flow;
    ui::Handle<ui::Image> _picture;
    ui::Handle<ui::Text> _percent;
    ui::NodeHandle _fill;
    ui::Handle<ui::Button> _buttonCancel;
    float _fillWidth = 0;
    float _shown = 0;
    // Written by the maker's worker.
    std::shared_ptr<std::atomic<float>> _reported = std::make_shared<std::atomic<float>>(0.0f);
    std::stop_source _stop;
    bool _started = false;
};

}  // namespace hp::screens
