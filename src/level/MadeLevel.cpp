#include "level/MadeLevel.h"

#include <random>

namespace hp::level {

bool IsMadeLevelUuid(std::string_view uuid) {
    if (!uuid.starts_with(kMadeLevelPrefix)) return false;
    const std::string_view digits = uuid.substr(kMadeLevelPrefix.size());
    if (digits.size() != kMadeLevelHexDigits) return false;
    for (char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewMadeLevelUuid() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device entropy;
    std::string uuid(kMadeLevelPrefix);
    for (std::size_t i = 0; i < kMadeLevelHexDigits; ++i) uuid += kHex[entropy() % 16];
    return uuid;
}

std::string MadeThumbnailPath(const std::string& cachePath, const std::string& uuid) {
    return cachePath + uuid + "/" + uuid + "_thumb";
}

std::string MakeTempPath(const std::string& rootPath) { return rootPath + "/MakeTemp/"; }

}  // namespace hp::level
