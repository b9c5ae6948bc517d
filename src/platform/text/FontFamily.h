// FontFamily: the faces a text draws with, regular and bold. A family without a bold face of its own
// uses its regular face for bold text. The faces belong to the FontLibrary; a family is a cheap value
// that lives no longer than that library. Main thread only, like the faces.
#pragma once

#include "platform/text/FontFace.h"

namespace hp::text {

struct FontFamily {
    FontFace* Regular = nullptr;
    FontFace* Bold = nullptr;

    FontFace& Face(bool bold) const { return *(bold && Bold ? Bold : Regular); }
};

}  // namespace hp::text
