// Base64Custom: a Base64 decoder whose 64-character code table and one-character pad are configurable.
// With the standard alphabet and "=" it is a standard Base64 decoder; KeyModel uses it that way. There is
// no encoder. Characters are Unicode code points of the UTF-8 texts it is given. Each user owns its own
// instance; one thread at a time.
//
//   Base64Custom codec(build.Base64DefaultTable, build.Base64DefaultPad);
//   codec.SetPad("=");
//   codec.SetCodeTable("ABC...xyz0123456789+/");
//   std::string text = codec.Decode("YWJj");  // "abc"
//
// Invalid tables and pads, and characters outside the table in a decoded text, raise Base64Error.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hp::app {

class Base64Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Base64Custom {
public:
    // Starts from the build's default table and pad; raises Base64Error when they are not valid together.
    Base64Custom(std::string_view defaultTable, std::string_view defaultPad);

    const std::string& CodeTable() const { return m_codeTable; }
    const std::string& Pad() const { return m_pad; }

    // Validate, then replace and rebuild the maps. A failed validation raises Base64Error and changes nothing.
    void SetCodeTable(std::string_view table);
    void SetPad(std::string_view pad);

    // Decodes whole groups of four characters; the bytes are read as UTF-8 (invalid sequences become
    // U+FFFD). Raises Base64Error for a character that is neither in the table nor the pad.
    std::string Decode(std::string_view source) const;

private:
    void RebuildMaps();

    std::string m_codeTable;
    std::string m_pad;
    // Character → its position in the table; the pad → −1.
    std::unordered_map<char32_t, int> m_t2;
};

}  // namespace hp::app
