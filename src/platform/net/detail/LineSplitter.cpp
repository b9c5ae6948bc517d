#include "platform/net/detail/LineSplitter.h"

namespace hp::net::detail {

SplitLines LineSplitter::Feed(std::string_view data) {
    SplitLines out;
    while (!data.empty()) {
        const std::size_t end = data.find('\n');
        const std::string_view piece = data.substr(0, end);
        if (!_skipping) {
            if (static_cast<std::int64_t>(_line.size() + piece.size()) > _maxLine + 1) {
                // One byte over the limit is allowed for the "\r" that may end the line.
                _skipping = true;
                ++out.Dropped;
                std::string().swap(_line);
            } else {
                _line.append(piece);
            }
        }
        if (end == std::string_view::npos) break;
        if (!_skipping) {
            if (!_line.empty() && _line.back() == '\r') _line.pop_back();
            if (static_cast<std::int64_t>(_line.size()) <= _maxLine) {
                out.Lines.push_back(std::move(_line));
            } else {
                ++out.Dropped;
            }
        }
        _line.clear();
        _skipping = false;
        data.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace hp::net::detail
