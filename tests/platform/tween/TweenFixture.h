// A tween manager, a target with a float, a position and a colour that counts its writes, and a journal
// that callbacks write into, for the tween tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Math.h"
#include "platform/tween/TweenManager.h"

namespace hp::tween::test {

struct Box {
    float alpha = 0;
    gfx::Vector2 position;
    gfx::Color color;
    int writes = 0;

    float Alpha() const { return alpha; }
    void SetAlpha(float value) {
        alpha = value;
        ++writes;
    }
    gfx::Vector2 Position() const { return position; }
    void SetPosition(gfx::Vector2 value) {
        position = value;
        ++writes;
    }
};

class TweenFixture : public ::testing::Test {
protected:
    // A linear float tween of the box's alpha, the one most tests use.
    Tween<float> Fade(float to, float seconds) {
        return tweens.To(box, &Box::Alpha, &Box::SetAlpha, to, seconds).SetEase(Ease::Linear);
    }

    void TickTimes(int count, float seconds) {
        for (int i = 0; i < count; ++i) tweens.Tick(seconds);
    }

    std::function<void()> Note(std::string entry) {
        return [this, entry = std::move(entry)] { journal.push_back(entry); };
    }

    TweenManager tweens;
    std::shared_ptr<Box> box = std::make_shared<Box>();
    std::vector<std::string> journal;
};

}  // namespace hp::tween::test
