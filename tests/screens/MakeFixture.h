// The make pages in the shell on the test platform, with a level maker that does the real work through the
// bus's LevelMaker but lets the test hold previews and makings until it releases them, fail a file's reading with a
// chosen problem, and see the stops it was handed. Pictures are written by code into a temporary folder.
// Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/async/MainLoop.h"
#include "platform/codec/Image.h"
#include "screens/make/GameLevelMaker.h"
#include "screens/make/MakingController.h"
#include "screens/make/PickerController.h"
#include "screens/make/PreviewController.h"
#include "support/TempDir.h"

namespace hp::screens::test {

// Stands between the make pages and the real level maker: each call is noted, held or failed as
// the test's fields say, and otherwise passed on to `_real`. MakeTest puts it into the shell in
// place of the usual maker and keeps a plain pointer to it, through which a test sets the holds
// and reads the noted calls. The hold flags are read again while a call waits, so clearing one
// lets the waiting calls go on. The rest of the fixture draws and writes pictures and finds the
// make pages by their node names.
class GatedMaker : public PictureLevelMaker {
public:
    explicit GatedMaker(app::MainBus& bus) : _real(bus) {}

    bool holdPreviews = false;
    bool holdMaking = false;
    // While set, Load answers with this problem and never reaches the real maker, so the file need
    // not be damaged or even exist.
    std::optional<levelgen::PictureProblem> failLoad;
    // Filled in step with `previewStops`: the same index in both belongs to the same call.
    std::vector<levelgen::Detail> previewsAsked;
    std::vector<std::stop_token> previewStops;
    // Empty until a making has been asked for; a later making replaces the earlier one's token.
    std::optional<std::stop_token> makingStop;
    std::vector<float> reported;

    async::Task<PictureAnswer<levelgen::Picture>> Load(std::filesystem::path file) override {
        if (failLoad) co_return levelgen::PictureError{*failLoad, "as the test asked"};
        auto load = _real.Load(std::move(file));
        co_return co_await std::move(load);
    }

    async::Task<PictureAnswer<codec::Image>> Preview(levelgen::Picture picture, levelgen::Detail detail, int side,
                                                     std::stop_token stop) override {
        // Noted before the wait, so a test can see which preview was asked for, and whether it was
        // told to stop, while it is still held.
        previewsAsked.push_back(detail);
        previewStops.push_back(stop);
        // Looks at the flag alone. A preview that was told to stop stays held too, and once
        // released it goes to the real maker with its stop already requested, which lets a test
        // have an outdated preview finish late.
        std::function<bool()> released = [this] { return !holdPreviews; };
        co_await async::WaitUntil(std::move(released));
        auto preview = _real.Preview(std::move(picture), detail, side, stop);
        co_return co_await std::move(preview);
    }

    async::Task<PictureAnswer<std::shared_ptr<level::LevelData>>> Make(levelgen::Picture picture,
                                                                       levelgen::Detail detail,
                                                                       std::function<void(float)> progress,
                                                                       std::stop_token stop) override {
        makingStop = stop;
        // Reported before the hold, so the page has a quarter of progress to show while the making
        // is held.
        if (progress) progress(0.25f);
        // Unlike a held preview, a held making also goes on when it is told to stop, so cancelling
        // needs no release by the test. The real maker then receives the stopped token and gives
        // the answer.
        std::function<bool()> released = [this, stop] { return !holdMaking || stop.stop_requested(); };
        co_await async::WaitUntil(std::move(released));
        auto make = _real.Make(std::move(picture), detail, std::move(progress), stop);
        co_return co_await std::move(make);
    }

    void Open(std::shared_ptr<level::LevelData> level) override { _real.Open(std::move(level)); }

private:
    GameLevelMaker _real;
};

class MakeTest : public ShellTest {
protected:
    explicit MakeTest(hp::test::HeadlessOptions window = {}) : ShellTest(std::move(window)) {}

    void AddHost(std::unique_ptr<ui::UiResources> resources) override {
        auto maker = std::make_unique<GatedMaker>(*bus);
        // Taken before the maker is moved into the shell host, which owns it from then on; the
        // pointer is good only as long as the host keeps the maker.
        gated = maker.get();
        host = &platform->App().Scenes().Add<ShellHost>(platform->App(), *bus, std::move(resources), std::move(maker));
    }

public:
    // A picture of a few soft-edged blobs on a gradient, `width` × `height`.
    static codec::Image Blobs(int width, int height, int seed = 0) {
        codec::Image image{width, height, codec::RowOrder::TopFirst, std::vector<std::uint8_t>(width * height * 4)};
        // The centres and the radius scale with the picture: at 300 × 240 the blobs sit at (75,
        // 80), (225, 120) and (150, 180) with a radius of 40.
        const int cx[] = {width / 4, width * 3 / 4, width / 2}, cy[] = {height / 3, height / 2, height * 3 / 4};
        const std::uint8_t colours[][3] = {{220, 70, 60}, {60, 150, 220}, {250, 200, 60}};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* px = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                // Multiplies before dividing, as `x / width` alone would be 0 in integers. Red
                // runs from 40 to just under 120, green stays within 120 to 199 and blue runs from
                // 90 to just under 150, so each fits a byte.
                px[0] = static_cast<std::uint8_t>(40 + 80 * x / width);
                px[1] = static_cast<std::uint8_t>(120 + (seed * 37) % 80);
                px[2] = static_cast<std::uint8_t>(90 + 60 * y / height);
                px[3] = 255;
                for (int b = 0; b < 3; ++b) {
                    const int dx = x - cx[b], dy = y - cy[b], r = std::min(width, height) / 6;
                    // Compares squared distances, which needs no root; a pixel inside takes the
                    // blob's colour whole, without blending. The seed turns the order of the
                    // colours, so seed 1 gives the first blob the second colour.
                    if (dx * dx + dy * dy < r * r)
                        for (int c = 0; c < 3; ++c) px[c] = colours[(b + seed) % 3][c];
                }
            }
        return image;
    }

    std::filesystem::path WritePicture(const std::filesystem::path& file, const codec::Image& image) {
        // Lets a test name a file in a subfolder that does not exist yet.
        std::filesystem::create_directories(file.parent_path());
        auto png = codec::EncodePng(image);
        EXPECT_TRUE(png.Ok()) << png.ErrorText();
        // Binary mode keeps Windows from changing line-feed bytes inside the PNG. The stream
        // closes on return, so the caller gets the path of a finished file.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        return file;
    }

    // Looks the node up anew on each call and gives null when it is missing, destroyed or without
    // that component, so it can be polled while pages come and go.
    template <class Page>
    Page* PageNamed(const std::string& name) const {
        ui::Node* node = Find(name);
        return node && !node->IsDestroyed() ? node->GetComponent<Page>() : nullptr;
    }
    PickerController* Picker() const { return PageNamed<PickerController>("PicturePicker"); }
    PreviewController* Preview() const { return PageNamed<PreviewController>("PicturePreview"); }
    MakingController* Making() const { return PageNamed<MakingController>("PictureMaking"); }

    // The preview of `file`, opened as a drop on the window opens it, shown and at rest.
    PreviewController& OpenPreview(const std::filesystem::path& file) {
        host->Pictures().OpenPicture(file);
        // Waits for the page to count as shown and not merely to exist, so a test doesn't act on
        // it while it is still opening.
        EXPECT_TRUE(platform->RunUntil([&] { return Preview() && Preview()->PageShowed(); })) << "no preview";
        return *Preview();
    }

    // The title in the bar of that page.
    static std::string TitleOf(ui::Node& page) { return page.FindByName("Title")->GetComponent<ui::Text>()->GetText(); }

    // False for a missing button as well as for one that is not interactable.
    bool StartTakesTaps() const {
        ui::Node* start = Find("ButtonStartPainting");
        return start && start->GetComponent<ui::Button>()->IsInteractable();
    }

    hp::test::TempDir pictures;
    GatedMaker* gated = nullptr;
};

}  // namespace hp::screens::test
