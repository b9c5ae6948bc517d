// The content server's request reading on any bytes, whole and as a client sending them in two pieces would
// have them read, and the Range header of a complete head resolved against a file's size.
#include <cstdlib>

#include "FuzzTarget.h"
#include "content-server/ByteRange.h"
#include "content-server/RequestHead.h"

HP_FUZZ_TARGET(request_head) {
    using namespace hp::contentserver;
    const std::string_view received = hp::fuzz::AsText(input);
    const ParsedRequestHead whole = ParseRequestHead(received);
    if (whole.status == RequestHeadStatus::Complete) {
        if (whole.consumed == 0 || whole.consumed > received.size()) std::abort();
        whole.head.KeepAlive();
        if (auto range = whole.head.Field("range")) ResolveRange(*range, 1 << 20);
    } else {
        StatusFor(whole.status);
    }
    // Read again as if the first half had been searched before the rest arrived.
    const std::size_t half = received.size() / 2;
    if (ParseRequestHead(received.substr(0, half)).status != RequestHeadStatus::Incomplete) return;
    if (ParseRequestHead(received, half).status != whole.status) std::abort();
}
