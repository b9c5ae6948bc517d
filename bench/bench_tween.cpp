// The cost of running tweens: one tick of 1000 running float tweens, with plain setters and with
// setters bound to weakly held targets, against the least that animating 1000 values takes: 1000 calls
// of the same ease and of the same setter through std::function.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenValue.h"
#include "support/Ratio.h"

namespace {

using namespace hp::tween;

constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 60;

struct Target {
    float value = 0;
};

void Tick1000FloatTweens(benchmark::State& state) {
    std::vector<float> values(kTweens);
    TweenManager tweens;
    for (auto& value : values)
        tweens.To([&value] { return value; }, [&value](float v) { value = v; }, 1, 1)
            .SetEase(Ease::OutQuad)
            .SetLoops(kEndless, LoopType::Yoyo);
    for (auto _ : state) tweens.Tick(kFrame);
    benchmark::DoNotOptimize(values.data());
}

void Tick1000BoundFloatTweens(benchmark::State& state) {
    std::vector<std::shared_ptr<Target>> targets;
    TweenManager tweens;
    for (int i = 0; i < kTweens; ++i) {
        targets.push_back(std::make_shared<Target>());
        tweens
            .To(
                targets.back(), &Target::value, [](Target& t, float v) { t.value = v; }, 1, 1)
            .SetEase(Ease::OutQuad)
            .SetLoops(kEndless, LoopType::Yoyo);
    }
    for (auto _ : state) tweens.Tick(kFrame);
    benchmark::DoNotOptimize(targets.data());
}

void Call1000EasesAndSetters(benchmark::State& state) {
    std::vector<float> values(kTweens);
    std::vector<std::function<void(const float&)>> setters;
    for (auto& value : values) setters.emplace_back([&value](float v) { value = v; });
    float t = 0;
    for (auto _ : state) {
        t += kFrame;
        if (t > 1) t -= 1;
        benchmark::DoNotOptimize(t);
        for (auto& set : setters) set(Lerp(0.0f, 1.0f, Evaluate(Ease::OutQuad, t)));
    }
    benchmark::DoNotOptimize(values.data());
}

BENCHMARK(Tick1000FloatTweens);
BENCHMARK(Tick1000BoundFloatTweens);
BENCHMARK(Call1000EasesAndSetters);

}  // namespace

int main(int argc, char** argv) {
    return hp::bench::RunWithYardsticks(
        argc, argv,
        {{"Tick1000FloatTweens", "Call1000EasesAndSetters"}, {"Tick1000BoundFloatTweens", "Call1000EasesAndSetters"}});
}
