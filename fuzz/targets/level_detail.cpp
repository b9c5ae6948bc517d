// A level package's metadata on any text: parsed, built into regions and groups, and its boxes checked
// against a stencil, as the level loader does.
#include "FuzzTarget.h"
#include "level/LevelDetailParser.h"

HP_FUZZ_TARGET(level_detail) {
    using namespace hp::level;
    const ParsedLevelDetail parsed = ParseLevelDetail(hp::fuzz::AsText(input));
    if (!parsed.Detail) return;
    const BuiltLevelRegions built = BuildLevelRegions(*parsed.Detail);
    if (!built.Regions) return;
    FindBoxOffStencil(built.Regions->Areas, 2048, 2048);
}
