// PerContext: a GL object that a process keeps for the context it draws in — a shared quad, a copy
// shader, a one-pixel texture — made on first use and made again after the context changed
// (GlContext::Generation). The object of an earlier context is let go of without being destroyed: its
// names belonged to that context and went with it, and deleting them now would delete another context's.
// Main thread only, with the GL context current.
//
//   static gfx::PerContext<Texture> transparent;
//   Texture& pixel = transparent.Get([] { return MakeTransparentPixel(); });
#pragma once

#include <cstdint>
#include <utility>

#include "platform/gfx/GlContext.h"

namespace hp::gfx {

template <typename T>
class PerContext {
public:
    template <typename Make>
    T& Get(Make&& make) {
        if (!_object || _madeIn != GlContext::Generation()) {
            _object = new T(std::forward<Make>(make)());  // the earlier one is left, never deleted
            _madeIn = GlContext::Generation();
        }
        return *_object;
    }

private:
    T* _object = nullptr;
    std::uint64_t _madeIn = 0;
};

}  // namespace hp::gfx
