#pragma once
// UTF-8 decoding for text drawing and character counting. Bytes that do not
// form a valid sequence decode as U+FFFD each, so broken text still draws.

#include <string>
#include <string_view>

namespace platform {

// NextCodePoint decodes the code point starting at s[*i] and advances *i.
char32_t NextCodePoint(std::string_view s, size_t* i);
std::u32string DecodeUTF8(std::string_view s);
void AppendUTF8(std::string& out, char32_t cp);

}  // namespace platform
