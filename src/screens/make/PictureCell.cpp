/*
 * Builds one square of the grid and fills it with a folder or a picture. Both ShowFolder and
 * ShowPicture go through Bind, which first drops what the cell showed before. ShowPicture then
 * starts LoadThumbnail, which reads and decodes on a worker and comes back to set the texture and
 * fade it in. As cells are reused while that work runs, two things guard the result: the shared
 * flag _wanted, which the worker can see, and the number _binding, which tells one use of the cell
 * from the next.
 */
#include "screens/make/PictureCell.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/AsciiLower.h"
#include "platform/async/Lifetime.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/codec/Thumbnail.h"
#include "platform/fs/PictureFolder.h"
#include "platform/ui/Theme.h"
#include "screens/make/MakeParts.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kRadius = theme::kRadiusButton;
constexpr float kNameHeight = 40;
constexpr float kIconSize = 64;

// Lower-cased first, so "A.SVG" counts as well.
bool IsSvg(const std::filesystem::path& file) { return hp::AsciiLower(file.extension().string()) == ".svg"; }

}  // namespace

std::optional<codec::Image> ReadPictureThumbnail(const std::filesystem::path& file, int maxSide,
                                                 std::uintmax_t maxBytes) {
    std::error_code error;
    // With an error code passed in, a missing file is reported through `error` rather than thrown.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly maxBytes is still read.
    if (error || size == 0 || size > maxBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Also fails if the file could not be opened or has shrunk since its size was taken, so a
    // half-filled buffer is not decoded.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    auto image = codec::DecodeThumbnail(bytes, maxSide);
    if (!image) return std::nullopt;
    return std::move(image).Value();
}

PictureCell::PictureCell(ui::Node& node, tween::TweenManager& tweens, const Parts& parts)
    : Component(node),
      _tweens(tweens),
      _button(parts.button),
      _picture(parts.picture),
      _pictureGroup(parts.pictureGroup),
      _icon(parts.icon),
      _name(parts.name) {
    // Hooked up once for the cell's whole life; it looks up _onTap at the moment of the tap, so a
    // new binding only has to replace that function.
    _button.AddOnClick([this] {
        if (_onTap) _onTap();
    });
}

std::unique_ptr<ui::Node> PictureCell::Build(ScreenContext& context, std::string name) {
    auto cell = std::make_unique<ui::Node>(std::move(name));
    // A starting size only; the picker sets the real one through SetSide.
    cell->SizeDelta = {100, 100};
    ui::Node& card = Stretched(*cell, "Card");
    Fill(card, theme::kSurface, kRadius);
    auto& button = card.AddComponent<ui::Button>();
    ui::Node& iconNode = Stretched(card, "Icon");
    // Raises the icon's lower edge by 20, which moves its centre up by 10 and away from the name.
    iconNode.SetOffsetMin({0, kNameHeight / 2});
    ui::Text& icon = Icon(iconNode, theme::icon::kImage, kIconSize, theme::kTextSecondary);
    ui::Node& nameNode = card.AddChild("Name");
    nameNode.SetAnchors({0, 0}, {1, 0});
    nameNode.Pivot = {0.5f, 0};
    nameNode.SizeDelta = {-2 * theme::Spacing(2), kNameHeight};
    nameNode.AnchoredPosition = {0, theme::Spacing(2)};
    ui::Text& label = Label(nameNode, "", theme::kTextCaption, theme::kText, false, ui::TextAnchor::MiddleCenter);
    // Added after the icon and the name, so the thumbnail covers them once it fades in. It lets
    // touches through to the card's button.
    ui::Node& pictureNode = Stretched(card, "Picture");
    auto& group = pictureNode.AddComponent<ui::CanvasGroup>();
    group.SetAlpha(0);
    group.SetBlocksRaycasts(false);
    auto& picture = pictureNode.AddComponent<ui::Image>();
    picture.SetShape(ui::ImageShape::RoundedRect(kRadius));
    picture.SetRaycastTarget(false);
    cell->AddComponent<PictureCell>(context.Tweens, Parts{button, picture, group, icon, label});
    return cell;
}

void PictureCell::SetSide(float side) {
    GetNode().SizeDelta = {side, side};
    // Bind fits the name as well, since either the width or the text may change without the other.
    FitText(_name, _label, side - 2 * theme::Spacing(2));
}

void PictureCell::Bind(const std::filesystem::path& path, const std::string& name, std::function<void()> onTap) {
    Release();
    // A thumbnail still loading carries the old number and is dropped when it arrives.
    ++_binding;
    _path = path;
    _label = name;
    _onTap = std::move(onTap);
    FitText(_name, _label, GetNode().SizeDelta.x - 2 * theme::Spacing(2));
}

void PictureCell::ShowFolder(const std::filesystem::path& folder, const std::string& name,
                             std::function<void()> onTap) {
    Bind(folder, name, std::move(onTap));
    _icon.SetText(std::string(theme::icon::kFolder));
    _icon.SetColor(theme::kAccent);
    _name.GetNode().SetActive(true);
}

void PictureCell::ShowPicture(const std::filesystem::path& file, const std::string& name, std::function<void()> onTap) {
    Bind(file, name, std::move(onTap));
    // Set anew each time, because a failed load leaves the broken-picture icon behind.
    _icon.SetText(std::string(theme::icon::kImage));
    _icon.SetColor(theme::kTextSecondary);
    // An SVG stays a file tile with its name; a photo shows its name only if it cannot be decoded.
    const bool svg = IsSvg(file);
    _name.GetNode().SetActive(svg);
    if (svg) return;
    // A new flag for each request: an earlier worker job may still hold the old one, and setting
    // that back to true would revive it.
    _wanted = std::make_shared<std::atomic<bool>>(true);
    async::Spawn(Lifetime(), LoadThumbnail(_binding, file, _wanted), "PictureCell");
}

async::Task<void> PictureCell::LoadThumbnail(std::uint64_t binding, std::filesystem::path file,
                                             std::shared_ptr<std::atomic<bool>> wanted) {
    co_await async::OwnedBy(Lifetime());
    // Captures the path and the flag but not the cell, so the worker never touches the cell's
    // members.
    auto decode = [file, wanted]() -> std::optional<codec::Image> {
        // A cell scrolled past before a worker got to it costs nothing.
        if (!wanted->load()) return std::nullopt;
        return ReadPictureThumbnail(file, kThumbPixels, kMaxThumbFileBytes);
    };
    std::optional<codec::Image> image = co_await async::OnWorker(std::move(decode));
    // Comes before the test for an image, because a job given up also returns none and must not
    // show as a broken picture. The flag is needed beside the number: OnDisable clears it without
    // a new binding.
    if (binding != _binding || !wanted->load()) co_return;
    if (!image) {
        _icon.SetText(std::string(theme::icon::kBrokenImage));
        _name.GetNode().SetActive(true);
        co_return;
    }
    _texture = std::make_shared<const gfx::Texture>(gfx::Texture::FromImage(*image));
    // Cut to the middle square, as photo pickers do.
    const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    // The shorter side sets the square: 384 by 256 gives a side of 256 starting at x 64, y 0.
    const float side = std::min(w, h);
    _picture.SetSprite({_texture, ui::Rect{(w - side) / 2, (h - side) / 2, side, side}});
    _fade.Kill();
    _fade = motion::Fade(_tweens, _pictureGroup, 1, kFadeSeconds);
}

void PictureCell::Release() {
    if (_wanted) _wanted->store(false);
    _wanted.reset();
    // Stopped before the alpha is reset, or a running fade would raise it again. The path, name
    // and tap stay as they are.
    _fade.Kill();
    _pictureGroup.SetAlpha(0);
    _picture.SetTexture(nullptr);
    _texture.reset();
}

// Nothing here loads the thumbnail again when the cell is enabled; that takes another ShowPicture.
void PictureCell::OnDisable() { Release(); }

}  // namespace hp::screens
