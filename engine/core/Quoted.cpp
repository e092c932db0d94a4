/*
 * Quotes outside text for a message, escaping control bytes one at a time and cutting by byte
 * count.
 */
#include "engine/core/Quoted.h"

namespace engine {

std::string quoteName(std::string_view text, size_t limit) {
    static constexpr char kHex[] = "0123456789abcdef";
    const bool cut = text.size() > limit;
    std::string_view shown = cut ? text.substr(0, limit) : text;
    std::string out = "'";
    // Unsigned, so that UTF-8 bytes from 0x80 up are copied unchanged; as negative chars they
    // would pass the c < 0x20 test.
    for (unsigned char c : shown) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == 0x1b) {
            out += "\\e";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += cut ? "…' (" + std::to_string(text.size()) + " bytes)" : "'";
    return out;
}

} // namespace engine
