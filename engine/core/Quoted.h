#pragma once
// Names and values from outside (a scene's member names, a replay's scene name) put into a message:
// short enough for one line and harmless to a terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// How many bytes of a quoted text are shown.
inline constexpr size_t kQuotedLength = 80;

// `text` in single quotes with every control character (and DEL) written as \xNN (\n, \t and \e
// as such); a text longer than `limit` bytes is cut there and followed by "…" and its length:
// 'aaaa…' (209715200 bytes).
std::string quoteName(std::string_view text, size_t limit = kQuotedLength);

} // namespace engine
