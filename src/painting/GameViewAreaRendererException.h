// GameViewAreaRendererException: what the region renderer's Init throws when its geometry build failed or
// was stopped by a newer Init. The painting screen treats it as a broken level. Any thread.
#pragma once

#include <stdexcept>
#include <string>

namespace hp::painting {

class GameViewAreaRendererException : public std::runtime_error {
public:
    explicit GameViewAreaRendererException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace hp::painting
