// A strict UTF-8 decoder for laying out text. Invalid input (a stray continuation byte, an overlong or
// truncated sequence, a surrogate, a value above U+10FFFF) decodes to U+FFFD one byte at a time, so any
// byte string lays out without failing. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace hp::text::detail {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point that starts at `position` and moves `position` past it. Requires
// `position < text.size()`.
char32_t DecodeNext(std::string_view text, std::size_t& position);

}  // namespace hp::text::detail
