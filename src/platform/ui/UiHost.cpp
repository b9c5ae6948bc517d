#include "platform/ui/UiHost.h"

#include <algorithm>

#include "platform/gfx/Camera.h"
#include "platform/gfx/ContentChanges.h"

namespace hp::ui {

UiHost::UiHost(application::Application& app, UiResources& resources)
    : SceneObject("UiHost"), _app(app), _resources(resources) {}

UiHost::~UiHost() { Detach(); }

Canvas& UiHost::AddCanvas(std::string name, int sortOrder) {
    auto canvas = std::make_unique<Canvas>(_resources, std::move(name));
    canvas->SetSortOrder(sortOrder);
    canvas->SetScreenSize(ScreenSize());
    _events.AddCanvas(*canvas);
    _canvases.push_back(std::move(canvas));
    return *_canvases.back();
}

gfx::Vector2 UiHost::ScreenSize() const {
    const auto size = _app.Context().GetDrawableSize();
    return {static_cast<float>(size.width), static_cast<float>(size.height)};
}

void UiHost::OnCreate() {
    _app.Pointers().AddListener(_events);
    _app.Wheels().AddListener(_events);
    _app.SetRenderHook([this] { Render(); });
    _app.SetUnchangedTest([this] { return PrepareFrame(); });
    _app.Keys().AddListener(*this);
    _attached = true;
}

void UiHost::OnDestroy() { Detach(); }

void UiHost::Detach() {
    if (!_attached) return;
    _attached = false;
    _app.Keys().RemoveListener(*this);
    _app.SetRenderHook({});
    _app.SetUnchangedTest({});
    _app.Wheels().RemoveListener(_events);
    _app.Pointers().RemoveListener(_events);
}

void UiHost::Update(float frameSeconds) {
    const gfx::Vector2 screen = ScreenSize();
    // A canvas added by a component during the pass is updated from the next frame on.
    const std::size_t count = _canvases.size();
    for (std::size_t i = 0; i < count; ++i) {
        _canvases[i]->SetScreenSize(screen);
        _canvases[i]->Update(frameSeconds);
    }
}

bool UiHost::PrepareFrame() {
    const gfx::Vector2 screen = ScreenSize();
    _ordered.clear();
    for (const auto& canvas : _canvases) _ordered.push_back(canvas.get());
    std::stable_sort(_ordered.begin(), _ordered.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    _lastStats = {};
    bool unchanged = screen == _drawnScreen && _clearColor == _drawnClear &&
                     _drawnGeneration == gfx::ContentGeneration() &&
                     std::equal(_ordered.begin(), _ordered.end(), _drawnCanvases.begin(), _drawnCanvases.end());
    for (Canvas* canvas : _ordered) {
        canvas->EndFrame();
        canvas->SetScreenSize(screen);
        const DrawStats stats = canvas->BuildDrawList();
        _lastStats.Quads += stats.Quads;
        _lastStats.Batches += stats.Batches;
        unchanged = unchanged && canvas->DrawsAsLastAppended();
    }
    // Building a list may upload a graphic's mesh, which changes what the frame shows.
    return unchanged && _drawnGeneration == gfx::ContentGeneration();
}

void UiHost::Render() {
    const gfx::Vector2 screen = ScreenSize();
    _drawables.clear();
    for (Canvas* canvas : _ordered) canvas->AppendDrawables(_drawables);
    gfx::Camera().RenderToScreen(static_cast<int>(screen.x), static_cast<int>(screen.y), _drawables, _clearColor);
    _drawnCanvases.assign(_ordered.begin(), _ordered.end());
    _drawnScreen = screen;
    _drawnClear = _clearColor;
    // The frame's own uploads are part of what is on screen now.
    _drawnGeneration = gfx::ContentGeneration();
}

void UiHost::OnKeyEvent(const application::KeyEvent& event) {
    if (event.kind == application::KeyEventKind::Text) {
        _events.SendText(event.text);
        return;
    }
    const bool command = (event.modifiers & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (event.key) {
        case SDLK_BACKSPACE: _events.SendEditKey(EditKey::Backspace); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: _events.SendEditKey(EditKey::Submit); break;
        case SDLK_c:
            if (command) _events.SendEditKey(EditKey::Copy);
            break;
        case SDLK_v:
            if (command) _events.SendEditKey(EditKey::Paste);
            break;
        default: break;
    }
}

}  // namespace hp::ui
