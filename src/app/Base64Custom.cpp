#include "app/Base64Custom.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace hp::app {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code points of a UTF-8 text; every byte that does not start a well-formed sequence becomes U+FFFD.
std::u32string CodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not characters.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && value >= kSmallest[length] && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        out.push_back(valid ? value : kReplacement);
        i += valid ? length : 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

}  // namespace

Base64Custom::Base64Custom(std::string_view defaultTable, std::string_view defaultPad) {
    // The pad first: with no table yet there is nothing for it to collide with.
    SetPad(defaultPad);
    SetCodeTable(defaultTable);
}

void Base64Custom::SetCodeTable(std::string_view table) {
    if (table.empty()) throw Base64Error("password table cannot be empty");
    auto characters = CodePoints(table);
    if (characters.size() < 64) throw Base64Error("password table length must be greater than 64");
    // The first character, in table order, that occurs again later is the one reported.
    std::unordered_set<char32_t> later;
    std::vector<bool> repeatsLater(characters.size());
    for (std::size_t i = characters.size(); i-- > 0;) repeatsLater[i] = !later.insert(characters[i]).second;
    for (std::size_t i = 0; i < characters.size(); ++i)
        if (repeatsLater[i]) throw Base64Error("password has more than one same word" + Utf8(characters[i]));
    if (!m_pad.empty() && characters.find(CodePoints(m_pad)[0]) != std::u32string::npos)
        throw Base64Error("password can not include pad word:" + m_pad);
    m_codeTable = table;
    RebuildMaps();
}

void Base64Custom::SetPad(std::string_view pad) {
    if (pad.empty()) throw Base64Error("pad can not empty");
    auto characters = CodePoints(pad);
    if (characters.size() != 1) throw Base64Error("pad length must be 1");
    if (CodePoints(m_codeTable).find(characters[0]) != std::u32string::npos)
        throw Base64Error("password can not include pad word:" + std::string(pad));
    m_pad = pad;
    RebuildMaps();
}

void Base64Custom::RebuildMaps() {
    m_t2.clear();
    if (!m_pad.empty()) m_t2[CodePoints(m_pad)[0]] = -1;
    auto characters = CodePoints(m_codeTable);
    for (std::size_t i = 0; i < characters.size(); ++i) m_t2[characters[i]] = static_cast<int>(i);
}

std::string Base64Custom::Decode(std::string_view source) const {
    if (source.empty()) return {};
    auto characters = CodePoints(source);
    const std::size_t length = characters.size();
    const std::size_t whole = length - length % 4;

    // The trim looks at the whole source, so a pad among the dropped tail characters still counts.
    std::size_t trim = 0;
    if (auto firstPad = characters.find(CodePoints(m_pad)[0]); firstPad != std::u32string::npos)
        trim = length - firstPad;

    auto value = [&](char32_t c) {
        auto found = m_t2.find(c);
        if (found == m_t2.end())
            throw Base64Error("cannot decode \"" + Utf8(c) + "\": it is neither in the code table nor the pad");
        return found->second;
    };
    std::vector<std::uint8_t> bytes;
    bytes.reserve(whole / 4 * 3);
    for (std::size_t i = 0; i < whole; i += 4) {
        int a = value(characters[i]), b = value(characters[i + 1]);
        int c = value(characters[i + 2]), d = value(characters[i + 3]);
        // The pad decodes as −1; the shifts are arithmetic and each byte keeps the low 8 bits.
        bytes.push_back(static_cast<std::uint8_t>((a * 4) | ((b >> 4) & 3)));
        bytes.push_back(static_cast<std::uint8_t>(((b & 15) * 16) | ((c >> 2) & 15)));
        bytes.push_back(static_cast<std::uint8_t>(((c & 3) * 64) + d));
    }
    // A pad early in a short source can ask for more bytes than were decoded; then nothing is left.
    bytes.resize(bytes.size() - std::min(trim, bytes.size()));

    std::string text;
    text.reserve(bytes.size());
    for (char32_t c : CodePoints(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        AppendUtf8(text, c);
    return text;
}

}  // namespace hp::app
