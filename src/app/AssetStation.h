// AssetStation: the main scene's holder of the shaders that the texture operations need — for now the
// inverter, a copy shader that writes the colour-inverted image of its input (alpha unchanged). The
// composition root creates it once the GL context exists; its constructor makes it the static Instance
// and its destructor clears that. Main thread only.
#pragma once

#include <memory>

#include "platform/gfx/Shader.h"

namespace hp::app {

class AssetStation {
public:
    // Compiles the inverter. A failure is logged and leaves inverter() null; inverted copies then copy
    // plainly.
    AssetStation();
    ~AssetStation();
    AssetStation(const AssetStation&) = delete;
    AssetStation& operator=(const AssetStation&) = delete;

    // The live station, or null before the main scene made one.
    static AssetStation* Instance() { return _instance; }

    const std::shared_ptr<const gfx::Shader>& inverter() const { return _inverter; }

private:
    static inline AssetStation* _instance = nullptr;
    std::shared_ptr<const gfx::Shader> _inverter;
};

}  // namespace hp::app
