// CacheTestBus: a fixture base for the cache and thumbnail tests — a bus with the models and systems the
// caches use, over a TestApp's fresh data directory, that a test can restart as a later run of the game
// (same directory, settings reopened). Also small picture helpers. Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/ScheduleModel.h"
#include "content/ApiModel.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "platform/codec/Image.h"
#include "platform/net/support/AwaitTask.h"
#include "support/TestApp.h"

namespace hp::test {

class CacheTestBus : public ::testing::Test {
protected:
    void SetUp() override {
        app::AppModel::SetDebugMode(true);
        StartRun();
    }
    void TearDown() override {
        bus.reset();
        app::AppModel::ResetDebugModeForTests();
    }

    // A new run of the game: the earlier bus goes, the settings are reopened, the cache system sets itself up.
    void StartRun() {
        if (bus) {
            bus.reset();
            app.ReopenSettings();
        }
        bus = std::make_unique<app::MainBus>(app.Services());
        bus->InitModel(std::make_unique<app::AppModel>(app.build));
        bus->InitModel(std::make_unique<transfer::ApiModel>(app.build));
        bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
        schedule = &bus->InitModel(std::make_unique<app::ScheduleModel>());
        network = &bus->InitSystem(std::make_unique<transfer::NetworkSystem>());
        cache = &bus->InitSystem(std::make_unique<transfer::CacheSystem>());
        bus->RunFrameworkInitHooks();
        Await(cache->AsyncInit());
    }

    template <typename T>
    T Await(async::Task<T> task) {
        if constexpr (std::is_void_v<T>) {
            AwaitTask(app.driver, Finished(std::move(task)));
        } else {
            return AwaitTask(app.driver, std::move(task));
        }
    }

    // Lets tasks nobody awaits (saves, checks) run to their end.
    void Settle() {
        ASSERT_TRUE(app.driver.RunUntil([&] { return !app.driver.loop.HasWaiters(); }));
    }

    static async::Task<bool> Finished(async::Task<void> task) {
        co_await std::move(task);
        co_return true;
    }

    std::string CacheFile(const std::string& name) const { return (app.dir.Path() / "Cache" / name).string(); }

    TestApp app;
    std::unique_ptr<app::MainBus> bus;
    app::ScheduleModel* schedule = nullptr;
    transfer::NetworkSystem* network = nullptr;
    transfer::CacheSystem* cache = nullptr;
};

inline fs::Bytes Bytes(const std::string& text) { return fs::Bytes(text.begin(), text.end()); }
inline std::string Text(const fs::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// An 8 × 8 PNG of one colour.
inline std::string SolidPng(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    codec::Image image;
    image.width = 8;
    image.height = 8;
    for (int i = 0; i < 64; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    auto png = codec::EncodePng(image).Value();
    return std::string(png.begin(), png.end());
}

}  // namespace hp::test
