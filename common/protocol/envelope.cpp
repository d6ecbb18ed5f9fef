#include "common/protocol/envelope.h"

#include "common/protocol/json_records.h"

namespace protocol {
namespace {

// The envelope is read and written here by hand rather than through a field
// table: its payload is kept as the raw text received, for the receiver to
// decode as the type says, and is sent from whichever record the sender
// passes, so no field of any record describes it.
void writeHead(JsonWriter& o, std::string_view type, int64_t seq) {
  o.startObject();
  o.key("type");
  o.string(type);
  if (seq != 0) {
    o.key("seq");
    o.int64(seq);
  }
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks the raw text of a document that simdjson has already accepted, to
// find where each top-level member's value starts and ends; the parsed tree
// does not keep positions. Every step stays within the text even if it were
// not valid JSON.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : s_(text) {}

  size_t pos() const { return i_; }
  void skipSpace() {
    while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
  }
  void expect(char c) {
    skipSpace();
    if (i_ < s_.size() && s_[i_] == c) ++i_;
  }
  void skipString() {
    ++i_;  // opening quote
    while (i_ < s_.size() && s_[i_] != '"') i_ += s_[i_] == '\\' ? 2 : 1;
    if (i_ < s_.size()) ++i_;
  }
  void skipValue() {
    skipSpace();
    if (i_ >= s_.size()) return;
    char c = s_[i_];
    if (c == '"') {
      skipString();
    } else if (c == '{' || c == '[') {
      size_t depth = 0;
      while (i_ < s_.size()) {
        char d = s_[i_];
        if (d == '"') {
          skipString();
          continue;
        }
        ++i_;
        if (d == '{' || d == '[') {
          ++depth;
        } else if ((d == '}' || d == ']') && --depth == 0) {
          return;
        }
      }
    } else {
      while (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != ',' && s_[i_] != '}' && s_[i_] != ']')
        ++i_;
    }
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

// The text of member `index` (of `count`) of the top-level object.
std::string_view memberText(std::string_view text, size_t index, size_t count) {
  Scanner sc(text);
  sc.expect('{');
  for (size_t i = 0; i <= index; ++i) {
    if (i > 0) sc.expect(',');
    sc.skipSpace();
    sc.skipString();
    sc.expect(':');
    sc.skipSpace();
    if (i < index) {
      sc.skipValue();
      continue;
    }
    size_t start = sc.pos();
    size_t end;
    if (index + 1 == count) {
      // The last member (where Encode puts the payload) runs up to the
      // closing brace, so a large payload needs no walking.
      end = text.size();
      while (end > start && isSpace(text[end - 1])) --end;
      if (end > start) --end;  // the object's closing brace
      while (end > start && isSpace(text[end - 1])) --end;
    } else {
      sc.skipValue();
      end = sc.pos();
    }
    return text.substr(start, end - start);
  }
  return {};
}

}  // namespace

common::Result<std::string> Encode(std::string_view type, int64_t seq) {
  JsonWriter o(64);
  writeHead(o, type, seq);
  o.endObject();
  return o.finish("envelope");
}

template <typename T>
common::Result<std::string> Encode(std::string_view type, int64_t seq, const T& payload) {
  JsonWriter o;
  writeHead(o, type, seq);
  o.key("payload");
  writeJson(o, payload);
  o.endObject();
  return o.finish(type);
}

common::Result<Envelope> DecodeEnvelope(std::string_view text) {
  auto root = parseJson(text);
  if (!root) return common::Unexpected{root.error()};
  simdjson::dom::object object;
  if (root->e.get_object().get(object) != simdjson::SUCCESS) {
    return common::Fail("envelope is not a JSON object");
  }
  Envelope env;
  size_t count = 0;
  size_t payloadIndex = 0;
  bool hasPayload = false;
  for (simdjson::dom::key_value_pair member : object) {
    JsonValue value{member.value};
    if (is(member.key, "type")) {
      readJson(value, env.Type);
    } else if (is(member.key, "seq")) {
      readJson(value, env.Seq);
    } else if (is(member.key, "payload")) {
      // The last occurrence wins, as for every other key.
      hasPayload = !member.value.is_null();
      payloadIndex = count;
    }
    ++count;
  }
  if (hasPayload) env.Payload = std::string(memberText(text, payloadIndex, count));
  return env;
}

#define KOLTA_INSTANTIATE_ENCODE(T) \
  template common::Result<std::string> Encode<T>(std::string_view, int64_t, const T&);
KOLTA_PROTOCOL_RECORDS(KOLTA_INSTANTIATE_ENCODE)
#undef KOLTA_INSTANTIATE_ENCODE

}  // namespace protocol
