// ConfirmController: the confirmation dialog of the two page types RestartConfirm and DeleteConfirm,
// which differ only in their texts. It pops up (fading in while it grows from 0.7 to full size) over a
// scrim, and runs the opener's action when the player confirms — once, at the start of the closing
// animation. Cancel and the back key close it without the action. Built anew for each showing and
// destroyed once closed. Owned by its page's node; main thread only.
#pragma once

#include <functional>

#include "app/PageType.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PageResources.h"
#include "screens/dialogs/DialogPop.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class ConfirmController : public UIBaseController {
public:
    static constexpr float kWindowWidth = 600;

    ConfirmController(ui::Node& node, ScreenContext& context, ui::CanvasGroup& groupWindow, ui::Node& rectWindow,
                      ui::Button& buttonConfirm, ui::Button& buttonClose);

    // The dialog of `type` (RestartConfirm or DeleteConfirm) as the last child of `parent`, hidden.
    static ui::Node& Build(ui::Node& parent, ScreenContext& context, app::PageType type);
    // Registers both page resources.
    static void Register(ui::PageResources& pages, ScreenContext& context);

    // `callback[0]` is the action to run on confirmation.
    async::Task<void> Show(Callbacks callback) override;
    async::Task<void> Hide(std::function<void()> callback) override;
    void Back() override { OnClickClose(); }

    void OnClickConfirm();
    void OnClickClose();

    bool PageShowed() const { return _pop.Shown(); }

private:
    DialogPop _pop;
    std::function<void()> _callbackSuccess;
};

}  // namespace hp::screens
