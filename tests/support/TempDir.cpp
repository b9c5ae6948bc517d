#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>

namespace hp::test {

TempDir::TempDir() {
    auto pattern = (std::filesystem::temp_directory_path() / "hueprint-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    _path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

}  // namespace hp::test
