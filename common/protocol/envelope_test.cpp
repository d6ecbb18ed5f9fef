/*
 * Holds the message envelope to its wire format in both directions. Encoding is compared byte for
 * byte, key order and left-out keys included, and must return an error for values JSON cannot
 * carry. Decoding must hand back the payload's raw text wherever it stands in the object, and
 * refuse text that is not a JSON object. A round trip then joins the two with the payload decoder,
 * and the colour conversions are checked at the ends of their range.
 */
#include "common/protocol/envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace protocol {
namespace {

TEST(Encode, ExactBytesOfClientMessages) {
  EXPECT_EQ(*Encode("ListGames", 0), R"({"type":"ListGames"})");
  EXPECT_EQ(*Encode("JoinGame", 0, JoinGame{"g-17"}),
            R"({"type":"JoinGame","payload":{"gameId":"g-17"}})");
  // Colour index 2 goes out as 3; the protocol version is always there.
  EXPECT_EQ(
      *Encode("Hello", 0, NewHello("Anna \"A\"", "c-1", 2)),
      R"({"type":"Hello","payload":{"name":"Anna \"A\"","clientId":"c-1","colorPref":3,"proto":4}})");
  // Colour index 0 still sends a preference (1), so the key is never left out.
  EXPECT_EQ(*Encode("Hello", 0, NewHello("Bo", "c-2", 0)),
            R"({"type":"Hello","payload":{"name":"Bo","clientId":"c-2","colorPref":1,"proto":4}})");
  ConfigureTrade trade;
  trade.Hex = {3, -2};
  trade.Target = "p2";
  // Slots 1 and 16 are the second and the last of 17, so the zeros between them must be written to
  // keep positions.
  trade.Send[1] = 5;
  trade.Send[16] = 1;
  EXPECT_EQ(*Encode("ConfigureTrade", 0, trade),
            R"({"type":"ConfigureTrade","payload":{"hex":{"q":3,"r":-2},"target":"p2",)"
            R"("send":[0,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1]}})");
  // A default trade still sends all its keys, zeros and empty target included.
  EXPECT_EQ(*Encode("ConfigureTrade", 0, ConfigureTrade{}),
            R"({"type":"ConfigureTrade","payload":{"hex":{"q":0,"r":0},"target":"",)"
            R"("send":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}})");
  EXPECT_EQ(*Encode("Pong", 12, Pong{-5}), R"({"type":"Pong","seq":12,"payload":{"t":-5}})");
}

TEST(Encode, RefusesWhatJsonCannotCarry) {
  StateDelta d;
  d.Kings.push_back(King{"p1", 1, 2, std::nan(""), {}});
  auto r = Encode("StateDelta", 0, d);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message.find("StateDelta"), std::string::npos);
  // The byte 0xff never occurs in UTF-8, and 0xc3 below opens a two-byte sequence that is never
  // completed; the second case puts the bad text in the type itself.
  EXPECT_FALSE(Encode("Hello", 0, NewHello("bad \xff name", "c", 0)));
  EXPECT_FALSE(Encode("bad\xc3", 0));
}

TEST(DecodeEnvelope, SplitsTypeSeqAndRawPayload) {
  struct Case {
    const char* name;
    std::string text;
    Envelope want;
  };
  // The payload's place picks the path in memberText: a last member is cut back from the end of
  // the text, an earlier one is walked by skipValue. In the spaced case the string holds a brace,
  // an escaped quote and a bracket; skipString steps two characters at the backslash, so none of
  // them ends the value early. The oversized seq gets ".0" appended by relaxNumbers, after which
  // the integer read yields 0 instead of failing the document.
  const Case cases[] = {
      {"no payload", R"({"type":"Welcome"})", {"Welcome", 0, ""}},
      {"payload last", R"({"type":"Pong","seq":3,"payload":{"t":42}})", {"Pong", 3, R"({"t":42})"}},
      {"payload first, spaced",
       " { \"payload\" : {\"t\": \"}\\\"]\"} ,\n \"type\":\"Pong\" } ",
       {"Pong", 0, R"({"t": "}\"]"})"}},
      {"payload between",
       R"({"type":"X","payload":[1,[2,{"a":"["}]],"seq":-1})",
       {"X", -1, R"([1,[2,{"a":"["}]])"}},
      {"null payload", R"({"type":"X","payload":null})", {"X", 0, ""}},
      {"scalar payload", R"({"payload":17 ,"type":"X"})", {"X", 0, "17"}},
      {"wrong types", R"({"type":5,"seq":"7","payload":{}})", {"", 0, "{}"}},
      {"seq beyond 64 bits", R"({"type":"A","seq":99999999999999999999})", {"A", 0, ""}},
      {"duplicate payload",
       R"({"payload":{"t":1},"type":"A","payload":{"t":2}})",
       {"A", 0, R"({"t":2})"}},
      {"unknown keys", R"({"v":{"type":"B"},"type":"A"})", {"A", 0, ""}},
  };
  for (const Case& c : cases) {
    auto env = DecodeEnvelope(c.text);
    ASSERT_TRUE(env) << c.name << ": " << env.error().message;
    EXPECT_EQ(env->Type, c.want.Type) << c.name;
    EXPECT_EQ(env->Seq, c.want.Seq) << c.name;
    EXPECT_EQ(env->Payload, c.want.Payload) << c.name;
  }
}

TEST(DecodeEnvelope, RejectsWhatIsNotAJsonObject) {
  // The list, the string and the bare null are valid JSON and fail only at the object check; the
  // others already fail to parse.
  const std::string bad[] = {
      "",
      "not json",
      "[1,2]",
      "\"Hello\"",
      "null",
      R"({"type":"A"} x)",
      R"({"type":"A")",
      "{\"type\":\"\xff\"}",
      std::string(3000, '['),
  };
  for (const std::string& text : bad) EXPECT_FALSE(DecodeEnvelope(text)) << text.substr(0, 40);
}

TEST(Decode, RoundTripsThroughTheEnvelope) {
  MovementOrder m{"s-9", {1, 2}, {2, 2}, 100, 112};
  auto text = Encode("MovementOrder", 0, m);
  ASSERT_TRUE(text);
  auto env = DecodeEnvelope(*text);
  ASSERT_TRUE(env);
  EXPECT_EQ(env->Type, "MovementOrder");
  MovementOrder got;
  ASSERT_TRUE(Decode(*env, got));
  EXPECT_EQ(got, m);

  // Without a payload the target is left alone and decoding succeeds.
  Ping untouched{77};
  // 77 is non-zero, so resetting the record would show.
  ASSERT_TRUE(Decode(Envelope{"Ping", 0, ""}, untouched));
  EXPECT_EQ(untouched.T, 77);
}

TEST(Colors, WireCarriesIndexPlusOne) {
  EXPECT_EQ(ColorToWire(0), 1);
  EXPECT_EQ(ColorToWire(5), 6);
  // Negative indexes count as 0, and the largest one stays as it is because adding 1 would
  // overflow.
  EXPECT_EQ(ColorToWire(-3), 1);
  EXPECT_EQ(ColorToWire(INT32_MAX), INT32_MAX);
  EXPECT_EQ(ColorFromWire(6), 5);
  EXPECT_EQ(ColorFromWire(0), 0);
  EXPECT_EQ(ColorFromWire(-4), 0);
  EXPECT_EQ(*Encode("SetColor", 0, SetColor{ColorToWire(4)}),
            R"({"type":"SetColor","payload":{"color":5}})");
}

}  // namespace
}  // namespace protocol
