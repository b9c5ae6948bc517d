#include "platform/ui/UiResources.h"

#include <array>
#include <cstdint>

#include "platform/log/Log.h"
#include "platform/ui/Theme.h"
#include "platform/ui/detail/UiShader.h"

namespace hp::ui {

UiResources::UiResources() : _fonts(std::make_unique<text::FontLibrary>()), _white(1, 1) {
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    _white.SetPixels(white);
    _white.SetFilter(gfx::FilterMode::Point);
}

UiResources::~UiResources() = default;

Result<std::unique_ptr<UiResources>> UiResources::Create() {
    auto fail = [](std::string reason) {
        log::Error("UI resources: {}", reason);
        return Error{std::move(reason)};
    };
    std::unique_ptr<UiResources> resources(new UiResources());
    std::string reason;
    auto sans = resources->_fonts->LoadFamily(theme::kTextFamilies, reason);
    if (!sans) return fail(reason);
    resources->_sans = *sans;
    resources->_icons = resources->_fonts->LoadFamily(theme::kIconFamilies, reason);
    if (!resources->_icons) log::Warn("UI resources: no icon font ({}); icons draw as boxes", reason);

    auto textRenderer = text::TextRenderer::Create(resources->_atlas);
    if (!textRenderer) return fail("the text shader does not build: " + textRenderer.ErrorText());
    resources->_textRenderer = std::move(textRenderer).Value();
    auto shader = detail::CreateUiShader();
    if (!shader) return fail("the UI shader does not build: " + shader.ErrorText());
    resources->_shader = std::make_shared<const gfx::Shader>(std::move(*shader));
    return resources;
}

const text::FontFamily& UiResources::Family(FontKind kind) const {
    return kind == FontKind::Icons && _icons ? *_icons : _sans;
}

}  // namespace hp::ui
