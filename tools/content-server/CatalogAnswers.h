// CatalogAnswers: the body of every API answer of one catalog, for one base address — the launch data, a
// category page, a daily page and a level detail, as the game receives them. Every address inside (packages,
// thumbnails, banner images) is the base address + "/files/" + the file's path. The content server keeps one
// per Host it is reached by; the publisher writes their output to files, so both give the same bytes.
// Builds every level record once; immutable afterwards, any thread may read it. The catalog must outlive it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content-server/ContentCatalog.h"
#include "content/ApiPayloads.h"

namespace hp::contentserver {

class CatalogAnswers {
public:
    // `baseAddress` is a scheme and host without a final "/", e.g. "https://127.0.0.1:47800".
    CatalogAnswers(const ContentCatalog& catalog, std::string baseAddress);

    const std::string& Launch() const { return _launch; }
    // A page of a category's levels; an unknown category has none.
    std::string CategoryPage(std::int64_t categoryId, std::int32_t maxCount, std::int32_t startFrom) const;
    // A page of the daily list of a request made at `timeRecord` (local seconds).
    std::string DailyPage(std::int64_t timeRecord, std::int32_t maxCount, std::int32_t startFrom) const;
    // One level's record, or nullopt for an unknown uuid.
    std::optional<std::string> LevelDetail(std::string_view uuid) const;

    std::string FileAddress(const std::string& relativePath) const;
    transfer::LibraryLevelStruct Record(const CatalogLevel& level) const;

private:
    std::string Page(std::span<const std::size_t> levels, std::int32_t maxCount, std::int32_t startFrom) const;

    const ContentCatalog& _catalog;
    std::string _baseAddress;
    std::string _launch;
    std::vector<std::string> _records;  // the JSON text of each level, in catalog order
};

}  // namespace hp::contentserver
