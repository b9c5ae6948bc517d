// Shaders: the GLSL ES 3.0 sources of src/shaders, embedded in the program at build time so that the game
// needs no shader files at run time. Look a source up by its file name ("Region.frag"). Any thread.
#pragma once

#include <string_view>

namespace hp::shaders {

// The source of an embedded shader file; asserts when there is none of that name, which is a build fault.
std::string_view Source(std::string_view fileName);

}  // namespace hp::shaders
