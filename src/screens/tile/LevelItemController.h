// LevelItemController: the tile that shows one level in a grid of the library, the daily page or the
// gallery — the thumbnail with its loading and failed markers, the tag and lock badges, the progress ring
// with the percentage or the completed mark, and on daily tiles the day of the month. A list binds a tile to
// a level with ShowItem each time it creates or recycles it; from then on the tile follows the level's
// change notification for its page, so a save made anywhere shows at once, reports the level's first real
// exposure, and opens the level when tapped. Owned by its node ("LevelItem"); main thread only.
//
//   grid.RegisterTemplate("LevelItem", [&context] { return LevelItemController::Build(context); });
//   Node& tile = grid.NewItem("LevelItem");
//   tile.GetComponent<LevelItemController>()->ShowItem(level, level::ShowInPage::Library, "Animals", index,
//                                                      [this](int yMin, int yMax) { return Visible(yMin, yMax); });
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/LevelCodes.h"
#include "app/MainBus.h"
#include "content/ThumbnailLease.h"
#include "level/LevelData.h"
#include "level/ShowInPage.h"
#include "platform/async/Task.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "platform/ui/Text.h"
#include "screens/shell/ScreenContext.h"

namespace hp::transfer {
class ThumbnailItem;
}

namespace hp::screens {

class LevelItemController : public ui::Component {
public:
    // Whether a tile whose top and bottom lie at `yMin` and `yMax` (list content units, downwards from the
    // top) is wholly on screen.
    using VisibilityPredicate = std::function<bool(int yMin, int yMax)>;

    // A badge the tile can show: a pill with a short word in a colour. The empty word shows no badge.
    struct TagBadge {
        std::string_view term;
        gfx::Color color;
    };

    static constexpr float kUpdatePeriod = 0.5f;    // seconds between two periodic checks
    static constexpr float kExposedSeconds = 1.5f;  // of full visibility before the exposure is reported
    static constexpr int kClickProtectMilliseconds = 500;
    // A tile's top is reported this many units below its edge, so a tile resting exactly at the top of the
    // visible part of the grid does not yet count as wholly on screen.
    static constexpr int kExposureEdgeMargin = 2;

    // The nodes the layout gives the tile.
    struct Parts {
        ui::Button& button;
        ui::Image& image;
        ui::Node& imageTag;
        ui::Node& imageLock;
        ui::Node& loading;
        ui::Node& failed;
        ui::Node& rateCompleted;
        ui::Node& rateBackground;
        ui::Image& imageRateProgress;
        ui::Text& rateText;
        ui::Text& dateText;
        ui::Node& date;
    };

    LevelItemController(ui::Node& node, ScreenContext& context, Parts parts);

    // A tile as a template builds it: a square card of the side given, named "LevelItem", bound to nothing.
    static std::unique_ptr<ui::Node> Build(ScreenContext& context, float side);

    void ShowItem(std::shared_ptr<level::LevelData> levelData, level::ShowInPage page, std::string category,
                  std::int32_t index, VisibilityPredicate isShowing);
    void UpdateDisplayInLibrary();
    void UpdateDisplayInDaily();
    void UpdateUnlockStatus();
    void UpdateProgress();
    void UpdateDate();
    void SetTagsTexture(app::LevelTagType tag);
    // Starts loading the thumbnail of the level whose uuid is `key`; a result that arrives after the tile was
    // bound to another level is dropped.
    void SetThumbnail(std::string key);
    void ForceUpdateThumbnail();
    void UpdateOnLevelDataChanged();
    void OnClick();
    void EventTrackExposed();

    void Update(float frameSeconds) override;
    void OnDisable() override;
    void OnDestroy() override;

    const std::shared_ptr<level::LevelData>& BoundLevel() const { return _levelData; }
    level::ShowInPage Page() const { return _showInPage; }
    std::int32_t Index() const { return _index; }
    float TimerExposed() const { return _timerExposed; }
    // The picture shown now, or null while there is none.
    const std::shared_ptr<gfx::RenderTarget>& Picture() const { return _picture; }

    ui::Node& myRect;
    ui::Button& button;
    ui::Image& image;
    ui::Node& imageTag;
    ui::Node& imageLock;
    ui::NodeHandle loading;
    ui::NodeHandle failed;
    ui::Node& rateCompleted;
    ui::Node& rateBackground;
    ui::Image& imageRateProgress;
    ui::Text& rateText;
    ui::Text& dateText;
    ui::Node& date;
    // Indexed by LevelTagType: None, New, Hot, Wallpaper.
    std::array<TagBadge, 4> texLevelTags;

private:
    void ClearPicture();
    void ShowPicture(std::shared_ptr<gfx::RenderTarget> picture);
    // Gives back this tile's use of the bound level's thumbnail.
    void ReleaseThumbnail() { _thumbnail.Reset(); }
    async::Task<void> LoadThumbnail(std::shared_ptr<transfer::ThumbnailItem> item, ui::NodeHandle loading,
                                    ui::NodeHandle failed, std::string key);

    std::shared_ptr<level::LevelData> _levelData;
    level::ShowInPage _showInPage = level::ShowInPage::Library;
    std::string _category;
    std::int32_t _index = 0;
    VisibilityPredicate _isShowing;
    float _timerExposed = 0;
    float _timerUpdate = 0;

    ScreenContext& _context;
    std::shared_ptr<gfx::RenderTarget> _picture;
    // The tile's use of its level's thumbnail, given back when it lets the level go or, while the picture
    // is still loading, when it is disabled.
    transfer::ThumbnailLease _thumbnail;
    app::Subscription _levelChanged;
};

}  // namespace hp::screens
