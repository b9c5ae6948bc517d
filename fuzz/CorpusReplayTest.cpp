// Every fuzz target run once over each input of its corpus (fuzz/corpus/NAME/: the seeds and every input
// that once found a fault), in the ordinary build. The sanitized libFuzzer programs are `./cbn harden`'s.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FuzzTarget.h"

namespace hp::fuzz {
namespace {

namespace stdfs = std::filesystem;

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const auto& [name, body] : Targets()) names.push_back(name);
    return names;
}

std::vector<std::uint8_t> ReadAll(const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CorpusReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusReplayTest, EveryInputOfTheCorpusRuns) {
    const stdfs::path corpus = stdfs::path(HP_SOURCE_DIR) / "fuzz" / "corpus" / GetParam();
    ASSERT_TRUE(stdfs::is_directory(corpus)) << corpus;
    std::vector<stdfs::path> inputs;
    for (const auto& item : stdfs::directory_iterator(corpus))
        if (item.is_regular_file()) inputs.push_back(item.path());
    ASSERT_FALSE(inputs.empty()) << corpus;
    std::sort(inputs.begin(), inputs.end());
    const Body body = Targets().at(GetParam());
    for (const stdfs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        const std::vector<std::uint8_t> bytes = ReadAll(input);
        body(bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(FuzzTargets, CorpusReplayTest, ::testing::ValuesIn(TargetNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace hp::fuzz
