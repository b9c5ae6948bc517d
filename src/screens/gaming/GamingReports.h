// GamingReports: what the painting page tells analytics about a visit — the level opened, a region filled,
// the level finished and the page left — together with the player's counters in AppModel that those
// moments move. The values come from the open level in GamingModel. Made by the painting page over the
// bus, which outlives it; main thread only.
#pragma once

#include <cstdint>

#include "app/AppModel.h"
#include "app/MainBus.h"
#include "level/GamingModel.h"

namespace hp::screens {

class GamingReports {
public:
    explicit GamingReports(app::MainBus& bus);

    // The play counters grow; then "enter_img_load", "enter_img_colorpage" and the network type.
    void EnterLevel() const;
    // The player's fill count grows; the first two fills ever are reported.
    void FillOne() const;
    // The finish count grows; then the numbered completion, "img_completion_success", "img_finish" and the
    // milestones of the install's first three days, in that order.
    void Completed() const;
    // The visit ends, back to a list or on to the result: its painting time, hints, progress in whole
    // percent (`progress` is 0 to 1) and the gain over the rate saved before this visit's last save.
    void LeaveOrIntoResult(float progress, std::int32_t savedRate) const;

private:
    void StartOrFinishGaming(std::int32_t dailyPlayCount, bool isFinish) const;

    app::MainBus& _bus;
    app::AppModel& _appModel;
    level::GamingModel& _gamingModel;
};

}  // namespace hp::screens
