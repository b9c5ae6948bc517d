#include "screens/tile/LevelItemController.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "analytics/ActivityEvents.h"
#include "analytics/EventTracker.h"
#include "content/ThumbnailItem.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"
#include "screens/tile/TilePlaceholder.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

// The tile's look: badges sit one spacing step in from the card's corners.
constexpr float kInset = theme::Spacing(2);
constexpr float kBadgeHeight = 40;
constexpr float kBadgePadding = theme::Spacing(2);
constexpr float kBadgeIcon = 28;
constexpr float kRingSize = 72;
constexpr float kRingThickness = 6;
constexpr float kMarkerIcon = 64;
constexpr float kDateSize = 56;
// Material icon code points the tile needs beyond the theme's set.
constexpr std::string_view kIconBrokenImage = "\xee\x8e\xad";  // U+E3AD, broken image

std::string_view LockName(app::LevelLockType lock) { return lock == app::LevelLockType::AD ? "AD" : "None"; }

// The day of the month of a time in seconds since 1970-01-01, with no time zone applied.
unsigned DayOfMonth(std::int64_t since1970) {
    using namespace std::chrono;
    const year_month_day date{floor<days>(sys_seconds{seconds{since1970}})};
    return static_cast<unsigned>(date.day());
}

// The part of a picture `texture` texels in size that covers a card `card` units in size without stretching:
// all of it for a square card, its middle band for today's wide one.
ui::Rect CoverTexels(gfx::Vector2 texture, gfx::Vector2 card) {
    if (texture.x <= 0 || texture.y <= 0 || card.x <= 0 || card.y <= 0) return {};
    if (card.x * texture.y >= card.y * texture.x) {
        const float height = texture.x * card.y / card.x;
        return {0, (texture.y - height) / 2, texture.x, height};
    }
    const float width = texture.y * card.x / card.y;
    return {(texture.x - width) / 2, 0, width, texture.y};
}

// A node placed at one corner of the card, kInset in from both edges.
ui::Node& Corner(ui::Node& tile, std::string name, gfx::Vector2 corner, gfx::Vector2 size) {
    ui::Node& node = tile.AddChild(std::move(name));
    node.SetAnchors(corner, corner);
    node.Pivot = corner;
    node.AnchoredPosition = {corner.x > 0.5f ? -kInset : kInset, corner.y > 0.5f ? -kInset : kInset};
    node.SizeDelta = size;
    return node;
}

// A round (or pill) shape of one colour that lets the pointer through to the card.
ui::Image& Disc(ui::Node& node, gfx::Color color) {
    ui::Image& image = Fill(node, color);
    image.SetShape(ui::ImageShape::Circle());
    image.SetRaycastTarget(false);
    return image;
}

async::Task<void> ReleaseClickProtect(level::GamingModel& gaming) {
    co_await async::Delay(std::chrono::milliseconds(LevelItemController::kClickProtectMilliseconds));
    gaming.LevelItemClickProtect = false;
}

// The parts of a tile, bottom to top.

struct PicturePart {
    ui::Image& image;
    ui::Node& loading;
    ui::Node& failed;
};

// The thumbnail, its loading and failed markers, and the card's edge over them.
PicturePart BuildPicture(ui::Node& tile) {
    ui::Node& thumbnail = Stretched(tile, "Thumbnail");
    auto& picture = thumbnail.AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0});
    picture.SetShape(ui::ImageShape::RoundedRect(theme::kRadiusCard));
    picture.SetRaycastTarget(false);

    ui::Node& loading = BuildPlaceholderIcon(tile);
    ui::Node& failed = Stretched(tile, "Failed");
    Icon(failed, kIconBrokenImage, kMarkerIcon, theme::kTextSecondary);
    failed.SetActive(false);

    // A hairline keeps the card's edge visible where a white picture meets the white page.
    ui::Node& edge = Stretched(tile, "Edge");
    auto& edgeRing = edge.AddComponent<ui::Image>(theme::kHairline);
    edgeRing.SetShape(ui::ImageShape::Ring(theme::kHairlineWidth, theme::kRadiusCard));
    edgeRing.SetRaycastTarget(false);
    return {picture, loading, failed};
}

ui::Node& BuildTagBadge(ui::Node& tile) {
    ui::Node& tag = Corner(tile, "Tag", {0, 1}, {0, kBadgeHeight});
    Disc(tag, theme::kAccent);
    Label(Stretched(tag, "Text"), "", theme::kTextCaption, theme::kOnAccent, true, ui::TextAnchor::MiddleCenter);
    tag.SetActive(false);
    return tag;
}

ui::Node& BuildLockBadge(ui::Node& tile) {
    ui::Node& lock = Corner(tile, "Lock", {1, 1}, {kBadgeHeight + theme::Spacing(1), kBadgeHeight + theme::Spacing(1)});
    Disc(lock, theme::kScrim);
    Icon(Stretched(lock, "Icon"), theme::icon::kLock, kBadgeIcon, theme::kOnAccent);
    lock.SetActive(false);
    return lock;
}

struct DatePart {
    ui::Node& badge;
    ui::Text& text;
};

// The day of the month, on the daily page.
DatePart BuildDateBadge(ui::Node& tile) {
    ui::Node& day = Corner(tile, "DayBadge", {0, 1}, {kDateSize, kDateSize});
    Disc(day, theme::kBackground);
    // The hairline keeps the badge apart from a white picture.
    auto& edge = Stretched(day, "Edge").AddComponent<ui::Image>(theme::kHairline);
    edge.SetShape(ui::ImageShape::Ring(theme::kHairlineWidth));
    edge.SetRaycastTarget(false);
    auto& text =
        Label(Stretched(day, "Text"), "", theme::kTextBody, theme::kAccent, true, ui::TextAnchor::MiddleCenter);
    day.SetActive(false);
    return {day, text};
}

struct ProgressPart {
    ui::Node& ring;
    ui::Image& fill;
    ui::Text& percent;
};

// A ring that fills clockwise from the top around the percentage painted.
ProgressPart BuildProgressRing(ui::Node& tile) {
    ui::Node& ring = Corner(tile, "Rate", {1, 0}, {kRingSize, kRingSize});
    Disc(ring, theme::kBackground);
    ui::Node& track = Stretched(ring, "Track");
    auto& trackRing = track.AddComponent<ui::Image>(theme::kHairline);
    trackRing.SetShape(ui::ImageShape::Ring(kRingThickness));
    trackRing.SetRaycastTarget(false);
    ui::Node& progress = Stretched(ring, "Progress");
    auto& progressRing = progress.AddComponent<ui::Image>(theme::kAccent);
    progressRing.SetShape(ui::ImageShape::Ring(kRingThickness));
    progressRing.SetFill(ui::FillMethod::Radial360, ui::FillOrigin::Top);
    progressRing.SetFillAmount(0);
    progressRing.SetRaycastTarget(false);
    auto& percent =
        Label(Stretched(ring, "Text"), "", theme::kTextCaption, theme::kText, true, ui::TextAnchor::MiddleCenter);
    ring.SetActive(false);
    return {ring, progressRing, percent};
}

ui::Node& BuildCompletedMark(ui::Node& tile) {
    ui::Node& completed = Corner(tile, "Completed", {1, 0}, {kRingSize, kRingSize});
    Disc(completed, theme::kSuccess);
    Icon(Stretched(completed, "Icon"), theme::icon::kCheck, theme::kIconDialog, theme::kOnAccent);
    completed.SetActive(false);
    return completed;
}

}  // namespace

LevelItemController::LevelItemController(ui::Node& node, ScreenContext& context, Parts parts)
    : Component(node),
      myRect(node),
      button(parts.button),
      image(parts.image),
      imageTag(parts.imageTag),
      imageLock(parts.imageLock),
      loading(parts.loading.Handle()),
      failed(parts.failed.Handle()),
      rateCompleted(parts.rateCompleted),
      rateBackground(parts.rateBackground),
      imageRateProgress(parts.imageRateProgress),
      rateText(parts.rateText),
      dateText(parts.dateText),
      date(parts.date),
      texLevelTags{TagBadge{"", theme::kAccent}, TagBadge{"tile/tagNew", theme::kAccent},
                   TagBadge{"tile/tagHot", theme::kSuccess}, TagBadge{"tile/tagWallpaper", theme::kText}},
      _context(context) {
    button.AddOnClick([this] { OnClick(); });
}

std::unique_ptr<ui::Node> LevelItemController::Build(ScreenContext& context, float side) {
    auto tile = std::make_unique<ui::Node>("LevelItem");
    tile->SetAnchors({0, 1}, {0, 1});
    tile->Pivot = {0, 1};
    tile->SizeDelta = {side, side};
    // The card shows the surface colour until the picture arrives; only the card takes the pointer.
    BuildPlaceholderCard(*tile);

    const PicturePart picture = BuildPicture(*tile);
    ui::Node& tag = BuildTagBadge(*tile);
    ui::Node& lock = BuildLockBadge(*tile);
    const DatePart date = BuildDateBadge(*tile);
    const ProgressPart progress = BuildProgressRing(*tile);
    ui::Node& completed = BuildCompletedMark(*tile);

    auto& button = tile->AddComponent<ui::Button>();
    // The press darkens the picture, which covers the card.
    button.SetTargetGraphic(&picture.image);
    tile->AddComponent<LevelItemController>(
        context, Parts{button, picture.image, tag, lock, picture.loading, picture.failed, completed, progress.ring,
                       progress.fill, progress.percent, date.text, date.badge});
    return tile;
}

void LevelItemController::ShowItem(std::shared_ptr<level::LevelData> levelData_, level::ShowInPage page,
                                   std::string category_, std::int32_t index_, VisibilityPredicate isShowing_) {
    ClearPicture();
    if (ui::Node* marker = loading.Get()) marker->SetActive(true);
    if (ui::Node* marker = failed.Get()) marker->SetActive(false);

    if (_levelData) ReleaseThumbnail();
    _levelChanged = {};

    _levelData = std::move(levelData_);
    _showInPage = page;
    _category = std::move(category_);
    _index = index_;
    _isShowing = std::move(isShowing_);

    if (_levelData) {
        auto onChanged = [this] { UpdateOnLevelDataChanged(); };
        switch (_showInPage) {
            case level::ShowInPage::My:
                _levelChanged = _levelData->OnChangedForGallery.Add(std::move(onChanged));
                UpdateDisplayInLibrary();
                break;
            case level::ShowInPage::Daily:
                _levelChanged = _levelData->OnChangedForDaily.Add(std::move(onChanged));
                UpdateDisplayInDaily();
                break;
            case level::ShowInPage::Library:
                _levelChanged = _levelData->OnChangedForLibrary.Add(std::move(onChanged));
                UpdateDisplayInLibrary();
                break;
        }
    }
    _timerExposed = 0;
    _timerUpdate = 0;
}

void LevelItemController::UpdateDisplayInLibrary() {
    SetThumbnail(_levelData->Uuid());
    SetTagsTexture(_showInPage == level::ShowInPage::My ? app::LevelTagType::None : _levelData->LevelTag);
    UpdateUnlockStatus();
    UpdateProgress();
    dateText.SetText("");
    date.SetActive(false);
}

void LevelItemController::UpdateDisplayInDaily() {
    SetThumbnail(_levelData->Uuid());
    UpdateProgress();
    UpdateDate();
}

void LevelItemController::UpdateUnlockStatus() {
    const level::LevelSaveData* save = _levelData->LevelSave.get();
    const bool locked = _levelData->LevelLock == app::LevelLockType::AD && !(save && save->LevelUnlocked);
    imageLock.SetActive(locked);
}

void LevelItemController::UpdateProgress() {
    const level::LevelSaveData* save = _levelData->LevelSave.get();
    if (!save || save->IsNoProgress()) {
        rateText.SetText("");
        rateCompleted.SetActive(false);
        rateBackground.SetActive(false);
        imageRateProgress.SetFillAmount(0);
    } else if (save->IsCompleted()) {
        rateText.SetText("");
        rateCompleted.SetActive(true);
        rateBackground.SetActive(true);
        imageRateProgress.SetFillAmount(1);
    } else {
        rateText.SetText(std::to_string(save->LevelRate) + "%");
        rateCompleted.SetActive(false);
        rateBackground.SetActive(true);
        imageRateProgress.SetFillAmount(static_cast<float>(save->LevelRate) / 100.0f);
    }
    if (_showInPage == level::ShowInPage::My) SetTagsTexture(app::LevelTagType::None);
}

void LevelItemController::UpdateDate() {
    dateText.SetText(std::to_string(DayOfMonth(_levelData->LevelOnlineDate)));
    date.SetActive(true);
}

void LevelItemController::SetTagsTexture(app::LevelTagType tag) {
    const auto slot = static_cast<std::size_t>(tag);
    const TagBadge& badge = slot < texLevelTags.size() ? texLevelTags[slot] : texLevelTags[0];
    if (badge.term.empty()) {
        imageTag.SetActive(false);
        return;
    }
    imageTag.SetActive(true);
    imageTag.GetComponent<ui::Image>()->SetColor(badge.color);
    ui::Text& label = *imageTag.Find("Text")->GetComponent<ui::Text>();
    label.SetText(_context.Text(badge.term));
    imageTag.SizeDelta = {std::ceil(label.PreferredWidth()) + 2 * kBadgePadding, kBadgeHeight};
}

void LevelItemController::SetThumbnail(std::string key) {
    if (!_levelData) return;
    std::shared_ptr<transfer::ThumbnailItem> item = _levelData->Thumbnail();
    if (!item) return;
    if (_thumbnail.Item() != item) _thumbnail = transfer::ThumbnailItem::Lease(item);
    async::Spawn(Lifetime(), LoadThumbnail(std::move(item), loading, failed, std::move(key)),
                 "LevelItemController.SetThumbnail");
}

async::Task<void> LevelItemController::LoadThumbnail(std::shared_ptr<transfer::ThumbnailItem> item,
                                                     ui::NodeHandle loading, ui::NodeHandle failed, std::string key) {
    auto picture = co_await item->GetTexture2D(std::move(loading), std::move(failed));
    if (!picture || !_levelData || _levelData->Uuid() != key) co_return;
    ShowPicture(std::move(picture));
}

void LevelItemController::ForceUpdateThumbnail() {
    if (ui::Node* marker = loading.Get()) marker->SetActive(true);
    ClearPicture();
    ReleaseThumbnail();
    SetThumbnail(_levelData->Uuid());
}

void LevelItemController::UpdateOnLevelDataChanged() {
    if (!_levelData) return;
    UpdateUnlockStatus();
    UpdateProgress();
    ForceUpdateThumbnail();
}

void LevelItemController::OnClick() {
    auto& gaming = _context.Bus.GetModel<level::GamingModel>();
    if (gaming.LevelItemClickProtect) return;
    gaming.LevelItemClickProtect = true;
    async::Spawn(ReleaseClickProtect(gaming), "LevelItemClickProtect");
    if (gaming.DataCleaning || !_levelData) return;

    // Opening the level may rebind tiles (the gallery takes the level in); report the one that was tapped.
    const std::shared_ptr<level::LevelData> level = _levelData;
    const level::ShowInPage page = _showInPage;
    const std::string from = _category;
    const std::int32_t position = _index;
    _context.Bus.GetSystem<level::GamingSystem>().OnClickLevelItem(level, page, from, position);
    _context.Bus.SendEvent(analytics::ComEventLevelTileTapped{
        .Uuid = level->Uuid(),
        .PageName = std::string(level::ShowInPageName(page)),
        .OnDailyPage = page == level::ShowInPage::Daily,
        .Position = position,
        .Categories = level->LevelAllCategories.value_or(""),
        .FromCategory = from,
        .LockName = std::string(LockName(level->LevelLock)),
    });
}

void LevelItemController::EventTrackExposed() {
    analytics::EventTracker::ShowLevelItem(_levelData->Uuid(), level::ShowInPageName(_showInPage), _index,
                                           _levelData->LevelAllCategories.value_or(""), _category,
                                           LockName(_levelData->LevelLock));
}

void LevelItemController::Update(float frameSeconds) {
    _timerUpdate += frameSeconds;
    if (_timerUpdate < kUpdatePeriod) return;
    _timerUpdate = 0;
    if (!_levelData) return;
    std::shared_ptr<transfer::ThumbnailItem> item = _levelData->Thumbnail();
    if (!item) return;
    if (item->IsCancel() && !item->TextureReady()) SetThumbnail(_levelData->Uuid());
    if (!_isShowing || !item->TextureReady()) return;
    const int yMin = kExposureEdgeMargin - static_cast<int>(std::trunc(myRect.AnchoredPosition.y));
    const int yMax = static_cast<int>(std::trunc(static_cast<float>(yMin) + myRect.Size().y));
    if (!_isShowing(yMin, yMax) || _levelData->IsExposed) return;
    _timerExposed += kUpdatePeriod;
    if (_timerExposed >= kExposedSeconds) {
        EventTrackExposed();
        _levelData->IsExposed = true;
    }
}

void LevelItemController::OnDisable() {
    if (!_levelData) return;
    std::shared_ptr<transfer::ThumbnailItem> item = _levelData->Thumbnail();
    if (item && !item->TextureReady()) ReleaseThumbnail();
}

void LevelItemController::OnDestroy() {
    if (_levelData) ReleaseThumbnail();
    _levelChanged = {};
}

void LevelItemController::ClearPicture() {
    _picture.reset();
    image.SetTexture(nullptr);
    image.SetColor({1, 1, 1, 0});
}

void LevelItemController::ShowPicture(std::shared_ptr<gfx::RenderTarget> picture) {
    _picture = std::move(picture);
    // The texture keeps its render target alive for as long as the image shows it.
    const gfx::Texture& texture = _picture->ColorTexture();
    const gfx::Vector2 texels{static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
    image.SetSprite({std::shared_ptr<const gfx::Texture>(_picture, &texture), CoverTexels(texels, myRect.Size())});
    image.SetColor({1, 1, 1, 1});
}

}  // namespace hp::screens
