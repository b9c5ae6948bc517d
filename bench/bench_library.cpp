// The CPU cost of one frame of the library screen while the player flings through a category of 500 levels:
// the real library page (header, banner, category tabs, the pager and the category's staggered grid of level
// tiles) on the main canvas of a 1080 × 1920 phone, built from a catalogue whose category holds 500 levels
// that all show one generated thumbnail from the thumbnail cache. The header is rolled away and the grid
// moves 20 units a frame at 60 frames a second (1200 units per second, a brisk fling) down to the end and
// back. A frame is what the UI host pays: the components' update (the scroll areas, the grid recycling and
// binding tiles, the tiles' own checks), the end of the frame, and the layout and draw list of the tree. The
// main loop's turn (thumbnail loads coming back, a texture made per frame) and the tweens run between the
// frames and are not counted; nothing is drawn on the GPU.
//
// Yardstick: the same frame for an empty canvas, measured in the same run: the fixed cost of a frame with
// no UI at all.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/EventTrackSystem.h"
#include "app/AppModel.h"
#include "app/BuildSettings.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/OptimizeSystem.h"
#include "app/ScheduleModel.h"
#include "app/ScreenSystem.h"
#include "catalogue/LibraryModel.h"
#include "content/ApiModel.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GalleryModel.h"
#include "level/GallerySystem.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "platform/codec/Image.h"
#include "platform/fs/ExecutableDirectory.h"
#include "platform/native/DesktopDeviceInfo.h"
#include "platform/native/DesktopDisplay.h"
#include "platform/native/NativeServices.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "screens/library/LevelListController.h"
#include "screens/library/LibraryController.h"
#include "screens/shell/MainCanvasController.h"
#include "screens/shell/ScreenContext.h"
#include "screens/tile/LevelItemController.h"
#include "support/BusRig.h"
#include "support/HeadlessUi.h"
#include "support/Ratio.h"

namespace {

namespace ui = hp::ui;
using Clock = std::chrono::steady_clock;

constexpr int kLevels = 500;
constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;
constexpr int kThumbnailSide = 512;
constexpr float kStep = 20;  // units per frame
constexpr float kFrame = 1.0f / 60;

// Answers every request with an empty page of levels over plain HTTP on 127.0.0.1: the page after the
// category's 500 levels, which ends the list as the server's short last page does.
class EmptyPageServer {
public:
    EmptyPageServer() {
        _socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_socket < 0 || bind(_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(_socket, 8) != 0 || getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~EmptyPageServer() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        if (_socket >= 0) close(_socket);
    }
    EmptyPageServer(const EmptyPageServer&) = delete;
    EmptyPageServer& operator=(const EmptyPageServer&) = delete;

    bool Running() const { return _port != 0; }
    // The upper-case scheme is one the network system's https rule leaves alone.
    std::string Host() const { return "HTTP://127.0.0.1:" + std::to_string(_port); }

private:
    void Serve() {
        static constexpr std::string_view kAnswer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n[]";
        while (!_stop) {
            pollfd waiting{_socket, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0) continue;
            const int client = accept(_socket, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t received = recv(client, buffer, sizeof buffer, 0);
                if (received <= 0) break;
                request.append(buffer, static_cast<std::size_t>(received));
            }
            send(client, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    int _socket = -1;
    std::uint16_t _port = 0;
    std::atomic<bool> _stop = false;
    std::thread _thread;
};

// A thumbnail like the catalogue's: wedges and rings of pastel colours with dark outlines.
std::vector<std::uint8_t> ThumbnailPng() {
    hp::codec::Image image;
    image.width = kThumbnailSide;
    image.height = kThumbnailSide;
    image.rgba.resize(static_cast<std::size_t>(kThumbnailSide * kThumbnailSide * 4));
    const std::uint8_t palette[6][3] = {{255, 180, 162}, {253, 255, 182}, {202, 255, 191},
                                        {155, 246, 255}, {189, 178, 255}, {255, 198, 255}};
    const float middle = kThumbnailSide / 2.0f;
    for (int y = 0; y < kThumbnailSide; ++y) {
        for (int x = 0; x < kThumbnailSide; ++x) {
            const float dx = static_cast<float>(x) - middle;
            const float dy = static_cast<float>(y) - middle;
            const float ring = std::sqrt(dx * dx + dy * dy) / 40;
            const float wedge = (std::atan2(dy, dx) + 3.14159265f) / (2 * 3.14159265f) * 12;
            const bool outline = ring - std::floor(ring) < 0.06f || wedge - std::floor(wedge) < 0.03f;
            const auto colour = static_cast<std::size_t>(static_cast<int>(ring) * 5 + static_cast<int>(wedge)) % 6;
            std::uint8_t* pixel = &image.rgba[static_cast<std::size_t>((y * kThumbnailSide + x) * 4)];
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = outline ? std::uint8_t{67} : palette[colour][channel];
            pixel[3] = 255;
        }
    }
    return hp::codec::EncodePng(image).Value();
}

// The library screen as the game puts it together: the models and systems its page and tiles reach, in a
// data directory of its own (removed at exit), a main canvas classified as a phone's, and the page started
// on a catalogue with one category of 500 levels. Made once for the process; main thread.
class LibraryRig {
public:
    LibraryRig() {
        std::string problem;
        auto build = hp::bench::InstalledBuildSettings(problem);
        if (!build) {
            error = "no build settings (build hp_runtime_files): " + problem;
            return;
        }
        if (!server.Running()) {
            error = "no local socket for the category's last page";
            return;
        }
        build->ServerHost = server.Host();
        _display.SetScreenSize(kScreenWidth, kScreenHeight);
        hp::native::NativeServices native;
        native.display = &_display;
        native.device = &_device;
        _rig.emplace("library", std::move(*build), native);
        _rig->Texts().LoadTables(hp::fs::ExecutableDirectory() / ".." / "assets" / "i18n");
        MakeBus();
        MakeCatalogue();
        if (!error.empty()) return;
        StartLibrary();
    }
    ~LibraryRig() { canvas.reset(); }
    LibraryRig(const LibraryRig&) = delete;
    LibraryRig& operator=(const LibraryRig&) = delete;

    // What runs between two measured frames: the main loop's turn, then the screens' tweens.
    void BetweenFrames() {
        _rig->Loop().RunFrame();
        _tweens.Tick(kFrame);
    }

    // The grid of the category on screen.
    hp::screens::LevelListController& Page() const {
        return *library->ssvLevelList.ShownItem(0)->GetComponent<hp::screens::LevelListController>();
    }

    EmptyPageServer server;
    std::unique_ptr<ui::Canvas> canvas;
    hp::screens::LibraryController* library = nullptr;
    std::string error;

private:
    void MakeBus() {
        hp::app::MainBus& bus = _rig->Bus();
        const hp::app::BuildSettings& build = _rig->Build();
        bus.InitModel(std::make_unique<hp::app::AppModel>(build));
        bus.InitModel(std::make_unique<hp::transfer::ApiModel>(build));
        bus.InitModel(std::make_unique<hp::app::ConfigModel>(build));
        bus.InitModel(std::make_unique<hp::app::ScheduleModel>());
        bus.InitModel(std::make_unique<hp::level::GamingModel>());
        _libraryModel = &bus.InitModel(std::make_unique<hp::catalogue::LibraryModel>());
        bus.InitModel(std::make_unique<hp::level::GalleryModel>());
        bus.InitSystem(std::make_unique<hp::app::ScreenSystem>());
        bus.InitSystem(std::make_unique<hp::transfer::NetworkSystem>());
        _cache = &bus.InitSystem(std::make_unique<hp::transfer::CacheSystem>());
        auto& tracker = bus.InitSystem(std::make_unique<hp::analytics::EventTrackSystem>());
        bus.InitSystem(std::make_unique<hp::app::OptimizeSystem>());
        auto& gallery = bus.InitSystem(std::make_unique<hp::level::GallerySystem>());
        auto& gaming = bus.InitSystem(std::make_unique<hp::level::GamingSystem>());
        bus.AsyncInitTasks().clear();
        bus.RunFrameworkInitHooks();
        for (hp::app::Component* component : std::vector<hp::app::Component*>{_cache, &tracker, &gallery, &gaming})
            _rig->Finish(component->AsyncInit());
        _context.emplace(bus, _tweens);
    }

    // One category page of 500 records, every thumbnail the same picture, stored in the thumbnail cache.
    void MakeCatalogue() {
        const std::vector<std::uint8_t> png = ThumbnailPng();
        nlohmann::json records = nlohmann::json::array();
        for (int i = 0; i < kLevels; ++i) {
            const std::string uuid = "oc-level-" + std::to_string(1000 + i) + "-openclipart-artist";
            const std::string url = "https://127.0.0.1:47800/files/levels/" + uuid + "_thumb.webp";
            records.push_back({{"paint_stamp", uuid},
                               {"canvas_size", i % 5 == 0 ? "wallpaper" : "normal"},
                               {"paint_color", "colored"},
                               {"internet_calendar", 1767225600 + i * 86400},
                               {"edge_stamp", i % 7 == 0 ? 5 : (i % 11 == 0 ? 0 : 9)},
                               {"key_type", i % 9 == 0 ? 1 : 0},
                               {"image512_link", url},
                               {"cell_titles", "Animals,Nature"},
                               {"compressed_art_v2", "https://127.0.0.1:47800/files/levels/" + uuid + ".zip"}});
            _rig->Finish(_cache->SetThumbCache(uuid + url, png));
        }
        auto list = std::make_shared<hp::catalogue::LevelDataList>(_rig->Bus(), _libraryModel->LevelPool(), 1,
                                                                   "cat-animals", 48);
        const std::string text = records.dump();
        if (_rig->Finish(list->LoadLevelDataFromJson(hp::fs::Bytes(text.begin(), text.end()), false)) != kLevels) {
            error = "the category page did not read";
            return;
        }
        std::vector<hp::catalogue::CategoryData> categories{{1, "cat-animals", "Animals", "Animals", list}};
        _libraryModel->SetCategoryData(
            std::make_shared<const hp::catalogue::LibraryModel::CategoryArray>(std::move(categories)));
    }

    void StartLibrary() {
        hp::bench::HeadlessUi& shared = hp::bench::SharedHeadlessUi();
        canvas = std::make_unique<ui::Canvas>(*shared.resources, "MainCanvas");
        canvas->SetScreenSize({kScreenWidth, kScreenHeight});
        canvas->Root().AddComponent<hp::screens::MainCanvasController>(canvas->Scaler(), _rig->Bus());
        ui::Node& page = hp::screens::LibraryController::Build(canvas->Root(), *_context);
        library = page.GetComponent<hp::screens::LibraryController>();
        _rig->Bus().FrameworkReadyCompletion().Complete(true);
        page.SetActive(true);
        for (int frame = 0; frame < 600 && !library->Started(); ++frame) {
            BetweenFrames();
            canvas->Update(kFrame);
            canvas->EndFrame();
            canvas->BuildDrawList();
        }
        if (!library->Started() || !library->ssvLevelList.ShownItem(0)) error = "the library did not start";
    }

    hp::native::DesktopDisplay _display;
    hp::native::DesktopDeviceInfo _device;
    hp::tween::TweenManager _tweens;
    std::optional<hp::screens::ScreenContext> _context;  // once the bus exists
    // The bus goes first, after a moment for what is still under way, and takes its data directory along.
    std::optional<hp::bench::BusRig> _rig;
    hp::catalogue::LibraryModel* _libraryModel = nullptr;
    hp::transfer::CacheSystem* _cache = nullptr;
};

LibraryRig& TheLibrary() {
    static LibraryRig rig;
    return rig;
}

// What the UI host pays for one frame of the canvas, in seconds.
double MeasuredFrame(ui::Canvas& canvas) {
    const auto start = Clock::now();
    canvas.Update(kFrame);
    canvas.EndFrame();
    benchmark::DoNotOptimize(canvas.BuildDrawList());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Moves the grid one step of the fling, turning at the top and at the end.
class Fling {
public:
    explicit Fling(hp::screens::LevelListController& page) : _page(page) {}

    void Step() {
        ui::ScrollRect& area = _page.ssvLevelListStaggered.Scroll();
        const float end =
            _page.ssvLevelListStaggered.Grid().Content().SizeDelta.y - _page.ssvLevelListStaggered.GetNode().Size().y;
        float top = area.ContentPosition().y + _step;
        if (top > end || top < 0) {
            _step = -_step;
            top = std::clamp(area.ContentPosition().y + _step, 0.0f, std::max(end, 0.0f));
        }
        area.SetContentPosition({0, top});
    }
    // The frames of one pass down and up.
    int PassFrames() const {
        return static_cast<int>(2 * _page.ssvLevelListStaggered.Grid().Content().SizeDelta.y / std::abs(_step));
    }

private:
    hp::screens::LevelListController& _page;
    float _step = kStep;
};

void BM_LibraryFling500Frame(benchmark::State& state) {
    if (!hp::bench::SharedHeadlessUi().resources) return state.SkipWithError("no GL context or UI resources");
    LibraryRig& rig = TheLibrary();
    if (!rig.error.empty()) return state.SkipWithError(rig.error.c_str());
    static std::optional<Fling> fling;
    if (!fling) {
        // The header rolls away first, as a fling down the page does; then one pass down and up, so that every
        // tile has been measured, every text laid out and the category has read its (empty) last page.
        rig.library->mainScrollRect.SetContentPosition({0, static_cast<float>(rig.library->NoneExposeHeight())});
        fling.emplace(rig.Page());
        for (int i = 0; i < fling->PassFrames(); ++i) {
            fling->Step();
            rig.BetweenFrames();
            MeasuredFrame(*rig.canvas);
        }
    }
    for (auto _ : state) {
        fling->Step();
        rig.BetweenFrames();
        state.SetIterationTime(MeasuredFrame(*rig.canvas));
    }
    const ui::DrawStats stats = rig.canvas->BuildDrawList();
    state.counters["quads"] = stats.Quads;
    state.counters["batches"] = stats.Batches;
    ui::RecyclingStaggeredGrid& grid = rig.Page().ssvLevelListStaggered.Grid();
    int pictures = 0;
    for (int index : grid.ShownIndices()) {
        const ui::Node* item = grid.ShownItem(index);
        const auto* tile = item ? item->GetComponent<hp::screens::LevelItemController>() : nullptr;
        pictures += tile && tile->Picture() ? 1 : 0;
    }
    state.counters["live tiles"] = static_cast<double>(grid.ShownIndices().size());
    state.counters["pictures"] = pictures;
    state.counters["ended"] = rig.Page().Category().LevelDataList->GetEnding() ? 1 : 0;
}
BENCHMARK(BM_LibraryFling500Frame)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_EmptyFrame(benchmark::State& state) {
    if (!hp::bench::SharedHeadlessUi().resources) return state.SkipWithError("no GL context or UI resources");
    ui::Canvas canvas(*hp::bench::SharedHeadlessUi().resources);
    canvas.SetScreenSize({kScreenWidth, kScreenHeight});
    for (auto _ : state) state.SetIterationTime(MeasuredFrame(canvas));
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return hp::bench::RunWithYardsticks(argc, argv,
                                        {{"BM_LibraryFling500Frame/manual_time", "BM_EmptyFrame/manual_time"}});
}
