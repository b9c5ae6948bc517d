// GalleryModel: the player's works: levels in progress and finished.
// A placeholder until its issue builds it: a real component with its name and an empty set-up, so that
// the bus registers every model and system in its fixed order from the start.
#pragma once

#include "app/Component.h"

namespace hp::level {

class GalleryModel : public app::BaseModel {};

}  // namespace hp::level
