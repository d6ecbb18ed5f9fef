/*
 * Converts between UTF-8 and code points with bit arithmetic. The lead byte gives the length,
 * continuation bytes add six bits apiece, and the finished value is then checked.
 */
#include "platform/utf8.h"

namespace platform {

// *i must be below s.size(), as the lead byte is read without a check. Each path advances *i by at
// least one, which ends DecodeUTF8's loop.
char32_t NextCodePoint(std::string_view s, size_t* i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(*i);
  if (c < 0x80) {
    ++*i;
    return c;
  }
  int len = 0;
  char32_t cp = 0, min = 0;
  if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    ++*i;
    return U'\uFFFD';
  }
  if (*i + len > s.size()) {
    ++*i;
    return U'\uFFFD';
  }
  for (int k = 1; k < len; ++k) {
    const unsigned char cc = byte(*i + k);
    if ((cc & 0xC0) != 0x80) {
      ++*i;
      return U'\uFFFD';
    }
    // For Ä, bytes C3 84: 0x03 shifted by six is 0xC0, and 0x04 makes it 0xC4.
    cp = (cp << 6) | (cc & 0x3F);
  }
  *i += len;
  // Overlong forms, surrogates and values past Unicode's range are not text.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return U'\uFFFD';
  return cp;
}

std::u32string DecodeUTF8(std::string_view s) {
  std::u32string out;
  // A code point uses at least one byte, so this is enough room.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out.push_back(NextCodePoint(s, &i));
  return out;
}

void AppendUTF8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    // 0xC4 becomes C3 84 again.
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

}  // namespace platform
