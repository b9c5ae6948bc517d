// LineSplitter: cuts a byte stream into lines that end in "\n" (a "\r" before it is dropped), holding at
// most `maxLine` bytes of the line still arriving, so a stream that never ends a line costs bounded memory.
// A longer line is dropped whole: its bytes are discarded up to its end, and it is counted once. Owned by
// one transfer; network thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hp::net::detail {

struct SplitLines {
    std::vector<std::string> Lines;  // complete lines, without their end
    int Dropped = 0;                 // lines found over the limit in this piece (the one open counts too)
};

class LineSplitter {
public:
    explicit LineSplitter(std::int64_t maxLine) : _maxLine(maxLine) {}

    SplitLines Feed(std::string_view data);
    // Bytes of an unfinished line held now.
    std::size_t Held() const { return _line.size(); }

private:
    std::int64_t _maxLine;
    std::string _line;
    bool _skipping = false;  // inside a line already over the limit
};

}  // namespace hp::net::detail
