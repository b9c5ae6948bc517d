// PictureCell: one square of the picture picker's grid — a folder (its icon and name) or a picture (its
// thumbnail, cut to the square as a phone's photo picker shows it). A thumbnail is read and decoded on a
// worker once the cell shows its picture, and given up as soon as the cell is recycled or shows another, so
// only the cells in view hold textures. SVG files show as a file tile with their name. Owned by its node, a
// template of the picker's grid; main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/Task.h"
#include "platform/codec/Image.h"
#include "platform/gfx/Texture.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "platform/ui/Text.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens {

class PictureCell : public ui::Component {
public:
    // The longer side a thumbnail is decoded to: the cell's side in pixels on a large phone.
    static constexpr int kThumbPixels = 384;
    // A picture file larger than this is not read for its thumbnail.
    static constexpr std::uintmax_t kMaxThumbFileBytes = 64u << 20;
    static constexpr float kFadeSeconds = 0.15f;

    struct Parts {
        ui::Button& button;
        ui::Image& picture;
        ui::CanvasGroup& pictureGroup;
        ui::Text& icon;
        ui::Text& name;
    };

    PictureCell(ui::Node& node, tween::TweenManager& tweens, const Parts& parts);

    // A cell of the grid, named "PictureFolder" or "PictureItem".
    static std::unique_ptr<ui::Node> Build(ScreenContext& context, std::string name);

    void ShowFolder(const std::filesystem::path& folder, const std::string& name, std::function<void()> onTap);
    void ShowPicture(const std::filesystem::path& file, const std::string& name, std::function<void()> onTap);
    // Sets the square's side and fits the name into it.
    void SetSide(float side);

    const std::filesystem::path& Path() const { return _path; }
    bool HoldsTexture() const { return _texture != nullptr; }

    void OnDisable() override;

private:
    async::Task<void> LoadThumbnail(std::uint64_t binding, std::filesystem::path file,
                                    std::shared_ptr<std::atomic<bool>> wanted);
    void Release();
    void Bind(const std::filesystem::path& path, const std::string& name, std::function<void()> onTap);

    tween::TweenManager& _tweens;
    ui::Button& _button;
    ui::Image& _picture;
    ui::CanvasGroup& _pictureGroup;
    ui::Text& _icon;
    ui::Text& _name;
    std::filesystem::path _path;
    std::string _label;
    std::function<void()> _onTap;
    std::shared_ptr<const gfx::Texture> _texture;
    // Cleared when the cell stops wanting the thumbnail it asked a worker for.
    std::shared_ptr<std::atomic<bool>> _wanted;
    std::uint64_t _binding = 0;
    tween::Tween<float> _fade;
};

// The thumbnail of a picture file, or nothing for a file that cannot be read or decoded. Any thread.
std::optional<codec::Image> ReadPictureThumbnail(const std::filesystem::path& file, int maxSide,
                                                 std::uintmax_t maxBytes);

}  // namespace hp::screens
