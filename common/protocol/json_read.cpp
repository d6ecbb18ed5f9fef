#include "common/protocol/json_read.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace protocol {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the JSON number starting at s[i], or 0 when the text there is not
// a well-formed number. Sets `integral` when it has no fraction or exponent.
size_t numberLength(std::string_view s, size_t i, bool& integral) {
  size_t j = i;
  integral = true;
  if (j < s.size() && s[j] == '-') ++j;
  if (j >= s.size() || !isDigit(s[j])) return 0;
  if (s[j] == '0') {
    ++j;
  } else {
    while (j < s.size() && isDigit(s[j])) ++j;
  }
  if (j < s.size() && s[j] == '.') {
    integral = false;
    ++j;
    if (j >= s.size() || !isDigit(s[j])) return 0;
    while (j < s.size() && isDigit(s[j])) ++j;
  }
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    integral = false;
    ++j;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j >= s.size() || !isDigit(s[j])) return 0;
    while (j < s.size() && isDigit(s[j])) ++j;
  }
  return j - i;
}

// True when a well-formed number token lies beyond the range of a double
// (as opposed to being too small, which simply reads as zero).
bool overflowsDouble(std::string_view token) {
  double d;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), d);
  if (ec != std::errc::result_out_of_range) return false;
  // Decimal exponent of the leading significant digit.
  long long exponent = 0;
  size_t e = token.find_first_of("eE");
  std::string_view mantissa = token.substr(0, e);
  if (e != std::string_view::npos) {
    std::string_view digits = token.substr(e + 1);
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    if (r.ec == std::errc::result_out_of_range) return digits[0] != '-';
  }
  size_t dot = mantissa.find('.');
  size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  long long lead = dot == std::string_view::npos || first < dot
                       ? static_cast<long long>(
                             (dot == std::string_view::npos ? mantissa.size() : dot) - first) -
                             1
                       : -static_cast<long long>(first - dot);
  return lead + exponent > 0;
}

// simdjson refuses a whole document because of one number that does not fit
// 64 bits, while the reading rules want only that field to read as zero. This
// copy of the document turns such integers into floating-point numbers (which
// no integer field accepts) and numbers beyond the range of a double into
// null, and leaves everything else, strings included, untouched.
std::string relaxNumbers(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 64);
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, s.size());
      out.append(s.substr(i, j - i));
      i = j;
      continue;
    }
    bool integral = false;
    size_t n = (c == '-' || isDigit(c)) ? numberLength(s, i, integral) : 0;
    if (n == 0) {
      out.push_back(c);
      ++i;
      continue;
    }
    std::string_view token = s.substr(i, n);
    if (integral) {
      int64_t si;
      uint64_t ui;
      bool fits = token[0] == '-'
                      ? std::from_chars(token.data(), token.data() + n, si).ec == std::errc()
                      : std::from_chars(token.data(), token.data() + n, ui).ec == std::errc();
      out.append(token);
      if (!fits) out.append(".0");
    } else if (overflowsDouble(token)) {
      out.append("null");
    } else {
      out.append(token);
    }
    i += n;
  }
  return out;
}

struct ThreadParser {
  simdjson::dom::parser parser;
  // The input copied with the zero padding simdjson reads past the end.
  std::string padded;
};

simdjson::error_code parseInto(ThreadParser& p, std::string_view json,
                               simdjson::dom::element& root) {
  p.padded.assign(json.data(), json.size());
  p.padded.append(simdjson::SIMDJSON_PADDING, '\0');
  return p.parser.parse(reinterpret_cast<const uint8_t*>(p.padded.data()), json.size(), false)
      .get(root);
}

}  // namespace

common::Result<JsonValue> parseJson(std::string_view json) {
  thread_local ThreadParser p;
  simdjson::dom::element root;
  simdjson::error_code err = parseInto(p, json, root);
  if (err == simdjson::NUMBER_ERROR) {
    err = parseInto(p, relaxNumbers(json), root);
  }
  if (err != simdjson::SUCCESS) {
    return common::Fail(std::string("json: ") + simdjson::error_message(err));
  }
  return JsonValue{root};
}

}  // namespace protocol
