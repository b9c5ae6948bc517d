// Base64Custom on any text, with the standard alphabet and with an alphabet and pad taken from the input.
// The first byte chooses: even decodes the rest with the standard alphabet; odd takes the next bytes up to
// a newline as the table, the following up to a newline as the pad, and decodes what is left.
#include "FuzzTarget.h"
#include "app/Base64Custom.h"

namespace {

constexpr std::string_view kStandardTable = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string_view NextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

}  // namespace

HP_FUZZ_TARGET(base64_custom) {
    if (input.empty()) return;
    std::string_view text = hp::fuzz::AsText(input.subspan(1));
    try {
        hp::app::Base64Custom codec(kStandardTable, "=");
        if (input[0] % 2 == 1) {
            codec.SetCodeTable(NextLine(text));
            codec.SetPad(NextLine(text));
        }
        codec.Decode(text);
    } catch (const hp::app::Base64Error&) {
    }
}
