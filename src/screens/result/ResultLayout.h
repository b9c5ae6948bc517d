// ResultLayout: the nodes of the result page and their arrangement. The finished picture sits on a white
// card with the replay button floating on its lower edge; under it (beside it, on a wide screen) the two
// main actions, save and share, and the two quiet ones, paint again and delete. The layout builds the
// nodes once and arranges them again whenever the space inside the safe area changes size, so the card
// is always as large as the screen allows. A component on the page's body node; the page owns it. Main
// thread only.
#pragma once

#include "painting/OutlineImage.h"
#include "platform/gfx/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "platform/ui/Text.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens {

class ResultLayout : public ui::Component {
public:
    // The replay canvas in renderer units; it is scaled to fit the card.
    static constexpr gfx::Vector2 kRenderSize{595, 595};

    // An icon and a label side by side, centred in a button.
    struct Action {
        ui::Button* button = nullptr;
        ui::Node* content = nullptr;
        ui::Text* label = nullptr;
    };

    // Builds every node of the page under `page` (its background, the header, the card and the actions).
    static ResultLayout& Build(ui::Node& page, ScreenContext& context);

    explicit ResultLayout(ui::Node& body) : Component(body) {}

    void Update(float frameSeconds) override;
    // Places everything for a body of `size` canvas units.
    void Arrange(gfx::Vector2 size);

    ui::Button* buttonClose = nullptr;
    ui::Text* textAreaCount = nullptr;
    ui::Node* card = nullptr;
    // The replay: the region renderer goes into `regions`, under the outline.
    ui::Node* replayCanvas = nullptr;
    ui::Node* regions = nullptr;
    painting::OutlineImage* imageOutline = nullptr;  // null when its shader did not compile
    ui::Image* imageFinished = nullptr;
    ui::CanvasGroup* groupFinished = nullptr;
    ui::Button* buttonReplay = nullptr;
    ui::Node* iconPlaying = nullptr;
    ui::Node* iconStop = nullptr;
    // Every action but close; dimmed and inert until the picture is ready.
    ui::CanvasGroup* groupActions = nullptr;
    Action save, share, restart, remove;

private:
    gfx::Vector2 _arrangedFor{-1, -1};
};

}  // namespace hp::screens
