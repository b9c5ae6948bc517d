// PerContext: a GL object that a process keeps for the context it draws in — a shared quad, a copy
// shader, a one-pixel texture — made on first use and made again after the context changed
// (GlContext::Generation). The context owns the object and destroys it when the context itself goes,
// while it is still current: deleting its names later would delete another context's.
// Main thread only, with the GL context current.
//
//   static gfx::PerContext<Texture> transparent;
//   Texture& pixel = transparent.Get([] { return MakeTransparentPixel(); });
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/gfx/GlContext.h"

namespace hp::gfx {

template <typename T>
class PerContext {
public:
    template <typename Make>
    T& Get(Make&& make) {
        if (!_object || _madeIn != GlContext::Generation()) {
            auto made = std::make_shared<T>(std::forward<Make>(make)());
            _object = made.get();
            GlContext::KeepWhileCurrentLives(std::move(made));
            _madeIn = GlContext::Generation();
        }
        return *_object;
    }

private:
    T* _object = nullptr;  // owned by the context it was made in
    std::uint64_t _madeIn = 0;
};

}  // namespace hp::gfx
