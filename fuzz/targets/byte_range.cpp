// A Range header on any text, against a file size taken from the first eight bytes. What it resolves to
// must lie inside the file.
#include <cstdlib>
#include <cstring>

#include "FuzzTarget.h"
#include "content-server/ByteRange.h"

HP_FUZZ_TARGET(byte_range) {
    using namespace hp::contentserver;
    if (input.size() < 8) return;
    std::uint64_t size = 0;
    std::memcpy(&size, input.data(), 8);
    const ByteRange range = ResolveRange(hp::fuzz::AsText(input.subspan(8)), size);
    switch (range.kind) {
        case ByteRange::Kind::Part:
            if (range.length == 0 || range.first >= size || range.length > size - range.first) std::abort();
            break;
        case ByteRange::Kind::Whole:
        case ByteRange::Kind::Unsatisfiable: break;
    }
}
