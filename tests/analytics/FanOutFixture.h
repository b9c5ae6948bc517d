// A bus with the models the fan-out reads and an EventTrackSystem whose services hand their records to a
// recording sink, which can be told to fail for one service. Test code only.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analytics/EventTrackSystem.h"
#include "analytics/OutgoingRecord.h"
#include "app/AppModel.h"
#include "app/KeyModel.h"
#include "app/MainBus.h"
#include "platform/async/Spawn.h"
#include "support/TestApp.h"

namespace hp::analytics {

class RecordingSink : public RecordSink {
public:
    void Add(OutgoingRecord record) override {
        if (failing == record.Service) throw std::runtime_error("the service is down");
        records.push_back(std::move(record));
    }

    // The records of `service` as JSON, oldest first.
    std::vector<nlohmann::json> Of(AnalyticsService service) const {
        std::vector<nlohmann::json> found;
        for (const auto& record : records) {
            if (record.Service == service) found.push_back(nlohmann::json::parse(record.Json));
        }
        return found;
    }

    std::optional<AnalyticsService> failing;
    std::vector<OutgoingRecord> records;
};

class FanOutTest : public ::testing::Test {
protected:
    ~FanOutTest() override { app::AppModel::ResetDebugModeForTests(); }

    // One run of the game: a new bus over the same settings store.
    void StartRun() {
        system = nullptr;
        bus.reset();
        app.ReopenSettings();
        bus = std::make_unique<app::MainBus>(app.Services());
        bus->InitModel(std::make_unique<app::AppModel>(app.build));
        bus->InitModel(std::make_unique<app::KeyModel>(app.build));
        system = &bus->InitSystem(std::make_unique<EventTrackSystem>(sink));
        system->DeepLinkLevelOpener = levelOpener;
        bus->AsyncInitTasks().clear();
        bus->RunFrameworkInitHooks();
        async::Spawn(system->AsyncInit());
    }

    test::TestApp app;
    RecordingSink sink;
    TrackerAppAnalytics::LevelOpener levelOpener;
    std::unique_ptr<app::MainBus> bus;
    EventTrackSystem* system = nullptr;
};

}  // namespace hp::analytics
