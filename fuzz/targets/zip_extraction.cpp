// A level package on any bytes: planned, every entry staged and committed into a directory of its own,
// with the password the seed packages were made with. Nothing may land outside that directory.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzTarget.h"
#include "platform/codec/ZipArchive.h"

namespace {

namespace stdfs = std::filesystem;

const std::string kPassword = "5f4dcc3b5aa765d61d8327deb882cf99";

// This process's scratch folder, removed at exit.
struct Scratch {
    stdfs::path root = stdfs::temp_directory_path() / ("hp-fuzz-zip-" + std::to_string(::getpid()));
    ~Scratch() {
        std::error_code ignored;
        stdfs::remove_all(root, ignored);
    }
};

}  // namespace

HP_FUZZ_TARGET(zip_extraction) {
    static Scratch scratch;
    const stdfs::path level = scratch.root / "levels" / "level";
    std::error_code ignored;
    stdfs::remove_all(scratch.root, ignored);
    stdfs::create_directories(level);

    hp::codec::ZipExtraction extraction = hp::codec::ZipExtraction::Plan(input, level, kPassword);
    // Whatever the verdict, only what the extraction left on disk is checked.
    for (std::size_t i = 0; i < extraction.EntryCount(); ++i) (void)extraction.StageEntry(i);
    (void)extraction.Commit();

    for (const auto& item : stdfs::directory_iterator(scratch.root))
        if (item.path().filename() != "levels") std::abort();
    for (const auto& item : stdfs::directory_iterator(scratch.root / "levels"))
        if (item.path() != level) std::abort();
}
