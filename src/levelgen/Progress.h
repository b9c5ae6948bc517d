// The progress of one generation and its stop: a long stage reports the fraction it has done of its own
// span, and the span maps it onto the whole, so each stage needs to know nothing of the others. At() is
// also where a stop takes effect: it throws Stopped, which the generator's entry points (Raster.h,
// MakeLevel.h, PictureLevel.h) catch and answer as PictureProblem::Cancelled, so that a stop can end the
// innermost loop without every stage carrying a result. Copies share one report; use them on the working
// thread only.
//
//   void Stage(const Progress& progress) {
//       for (int y = 0; y < rows; ++y) {
//           if (y % 64 == 0) progress.At(static_cast<float>(y) / rows);
//           ...
//       }
//   }
//   Stage(whole.Span(0.2f, 0.5f));
#pragma once

#include <functional>
#include <memory>
#include <stop_token>

namespace hp::levelgen {

// A stop was asked for; only Progress::At throws it.
struct Stopped {};

class Progress {
public:
    // Reports nothing and never stops.
    Progress() = default;
    // `report` gets fractions of the whole, 0..1, never falling; it may be empty.
    Progress(std::stop_token stop, std::function<void(float fraction)> report);

    // The part of this span from `from` to `to` (fractions of this span).
    Progress Span(float from, float to) const;

    // `fraction` of this span is done; throws Stopped when a stop was asked for.
    void At(float fraction) const;
    // At() for every `every`th of `count` steps, the cheap check inside a loop over rows.
    void AtStep(int step, int count, int every = 64) const {
        if (step % every == 0) At(static_cast<float>(step) / static_cast<float>(count));
    }
    bool StopRequested() const;
    // The whole is done: reports 1 and ignores a stop, which comes too late once the work is complete.
    void Done() const;

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
    float _from = 0.0f, _to = 1.0f;
};

}  // namespace hp::levelgen
