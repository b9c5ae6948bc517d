// PaintingHints: the painting screen's hint. It moves the viewport to the first unfilled region of the
// selected colour group, zoomed in far enough for that region's number to show, and counts the hint; with
// nothing to show it asks the player to pick a colour. Hints are unlimited. The painting controller owns
// it beside the number labels, the viewport and the palette it steers, and passes its selected group on
// every call. Main thread only.
//
//   PaintingHints hints(bus, numberController, gamingScroll, groupListController);
//   buttonItemTips.AddOnClick([&] { if (hints.OnClickItemTips(currentPlan)) RefreshTipsCount(); });
#pragma once

#include "app/AppModel.h"
#include "app/MainBus.h"
#include "app/PlayerModel.h"
#include "level/GamingModel.h"
#include "level/LevelGroupData.h"
#include "painting/GamingGroupListController.h"
#include "painting/GamingScrollController.h"
#include "painting/SingleMeshNumberRenderer.h"

namespace hp::painting {

class PaintingHints {
public:
    static constexpr const char* kNothingToFocus = "Select a color first.";

    // The bus carries the player, app and painting models; all four must outlive the hint.
    PaintingHints(app::MainBus& bus, const SingleMeshNumberRenderer& numberController,
                  GamingScrollController& gamingScroll, GamingGroupListController& groupListController);

    // Focuses the first unfilled region of `currentPlan` in the order its regions were loaded, and makes
    // the palette select that group if it has not; answers false when there is no group or nothing left
    // to fill in it.
    bool FocusToNextArea(const level::LevelGroupData* currentPlan);

    // The hint button: focuses and counts the hint, or shows a toast and counts nothing. Answers whether a
    // hint was used, after which the caller refreshes the hint button.
    bool OnClickItemTips(const level::LevelGroupData* currentPlan);

private:
    app::MainBus& _bus;
    const SingleMeshNumberRenderer& _numberController;
    GamingScrollController& _gamingScroll;
    GamingGroupListController& _groupListController;
    app::PlayerModel& _playerModel;
    app::AppModel& _appModel;
    level::GamingModel& _gamingModel;
};

}  // namespace hp::painting
