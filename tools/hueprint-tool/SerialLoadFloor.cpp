/*
 * Times one load of a package held in memory, with every step on the calling thread. All entries
 * are first unpacked into a map keyed by entry name, and the pictures and detail.json are then
 * looked up there. Decoded pixels and built regions are thrown away, since only the elapsed time
 * is returned. The first failing step ends the run with its reason in the error string.
 */
#include "SerialLoadFloor.h"

#include <webp/decode.h>
#include <zip.h>

#include <chrono>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "level/LevelDetailParser.h"

namespace hp::tool {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::optional<std::map<std::string, Bytes>> ReadEntries(std::span<const std::uint8_t> package,
                                                        const std::string& password, std::string& error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The 0 leaves the buffer with the caller, so the package bytes must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &zipError);
    zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &zipError);
    if (archive == nullptr) {
        error = std::string("libzip cannot open the package: ") + zip_error_strerror(&zipError);
        // Only a successful open takes over the source, so after a failed one it is freed here.
        if (source != nullptr) zip_source_free(source);
        zip_error_fini(&zipError);
        return std::nullopt;
    }
    zip_error_fini(&zipError);
    zip_set_default_password(archive, password.c_str());
    std::map<std::string, Bytes> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        Bytes bytes(stat.size);
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        const bool read =
            file != nullptr && zip_fread(file, bytes.data(), bytes.size()) == static_cast<zip_int64_t>(stat.size);
        if (file != nullptr) zip_fclose(file);
        if (!read) {
            // The name belongs to the archive, so the message is built before the discard.
            error = std::string("libzip cannot read ") + stat.name;
            zip_discard(archive);
            return std::nullopt;
        }
        // If two entries share a name, emplace keeps the first.
        entries.emplace(stat.name, std::move(bytes));
    }
    // Discarding closes the archive without writing and releases its source.
    zip_discard(archive);
    return entries;
}

}  // namespace

std::optional<double> SerialLoadFloorMilliseconds(std::span<const std::uint8_t> package, const std::string& password,
                                                  const std::string& uuid, std::string& error) {
    const auto started = std::chrono::steady_clock::now();
    auto entries = ReadEntries(package, password, error);
    if (!entries) return std::nullopt;
    for (const char* suffix : {"_origin", "_region", "_colored"}) {
        // With uuid "ab" the names are "ab_origin", "ab_region" and "ab_colored"; an absent one
        // adds no decoding time.
        auto found = entries->find(uuid + suffix);
        if (found == entries->end()) continue;  // a level without a coloured picture
        int width = 0, height = 0;
        std::uint8_t* rgba = WebPDecodeRGBA(found->second.data(), found->second.size(), &width, &height);
        if (rgba == nullptr) {
            error = "libwebp cannot decode " + found->first;
            return std::nullopt;
        }
        WebPFree(rgba);
    }
    auto detail = entries->find("detail.json");
    if (detail == entries->end()) {
        error = "the package has no detail.json";
        return std::nullopt;
    }
    auto parsed = level::ParseLevelDetail(
        std::string_view(reinterpret_cast<const char*>(detail->second.data()), detail->second.size()));
    if (!parsed) {
        error = "detail.json does not parse: " + parsed.ErrorText();
        return std::nullopt;
    }
    auto built = level::BuildLevelRegions(*parsed);
    if (!built) {
        error = "detail.json does not build: " + built.ErrorText();
        return std::nullopt;
    }
    // The time is taken before the locals are destroyed, so freeing the entries and regions is not
    // counted.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace hp::tool
