// A level package's metadata on any text: parsed, built into regions and groups, and its boxes checked
// against a stencil, as the level loader does.
#include "FuzzTarget.h"
#include "level/LevelDetailParser.h"

HP_FUZZ_TARGET(level_detail) {
    using namespace hp::level;
    const hp::Result<LevelDetail> parsed = ParseLevelDetail(hp::fuzz::AsText(input));
    if (!parsed) return;
    const hp::Result<LevelRegions> built = BuildLevelRegions(*parsed);
    if (!built) return;
    (void)CheckBoxesOnStencil(built->Areas, 2048, 2048);
}
