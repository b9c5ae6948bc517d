// HP_GL_CHECK(): in debug builds (NDEBUG not defined) reads every pending GL error after the calls before it
// and logs each with the call site; in release builds it compiles to nothing. Main thread, with a current
// GL context.
//
//   glTexImage2D(...);
//   HP_GL_CHECK();
#pragma once

namespace hp::gfx {

// Logs and clears every pending GL error as "GL_INVALID_ENUM at file:line"; answers how many there were.
// HP_GL_CHECK calls it in debug builds; it is callable in any build.
int LogGlErrors(const char* file, int line);

}  // namespace hp::gfx

#ifdef NDEBUG
#define HP_GL_CHECK() ((void)0)
#else
#define HP_GL_CHECK() ((void)::hp::gfx::LogGlErrors(__FILE__, __LINE__))
#endif
