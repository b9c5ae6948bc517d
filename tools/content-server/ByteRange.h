// ByteRange: what a Range request header asks of a file of a given size — the whole file, one part of it, or
// nothing it holds (416). One range of the form bytes=a-b, bytes=a- or bytes=-n is honoured; a header with
// several ranges or one this does not understand is ignored, which HTTP allows, and the whole file is sent.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace hp::contentserver {

struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;   // the first byte sent
    std::uint64_t length = 0;  // how many bytes are sent
};

// `header` is the Range header's value; empty when the request had none.
ByteRange ResolveRange(std::string_view header, std::uint64_t size);

}  // namespace hp::contentserver
