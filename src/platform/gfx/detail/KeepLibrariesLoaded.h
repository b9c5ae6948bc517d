// KeepLibrariesLoaded: marks every shared library loaded at the moment as never to be unloaded. GlContext
// calls it once a context exists, so the GL driver that SDL and EGL just loaded stays for the process's
// life. Main thread only.
#pragma once

namespace hp::gfx::detail {

void KeepLibrariesLoaded();

}  // namespace hp::gfx::detail
