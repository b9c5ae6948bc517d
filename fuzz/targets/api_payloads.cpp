// The content server's JSON answers on any text, through each of the three readers; what a reader
// accepts is written back, as the content server and the caches do.
#include "FuzzTarget.h"
#include "content/ApiPayloads.h"

HP_FUZZ_TARGET(api_payloads) {
    using namespace hp::transfer;
    const std::string_view text = hp::fuzz::AsText(input);
    if (auto launch = ParseApiLaunch(text); launch.Ok() && launch.Value()) ToJson(*launch.Value()).dump();
    if (auto levels = ParseLevelList(text); levels.Ok() && levels.Value()) ToJson(*levels.Value()).dump();
    if (auto level = ParseLibraryLevel(text); level.Ok() && level.Value()) ToJson(*level.Value()).dump();
}
