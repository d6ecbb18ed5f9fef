/*
 * Pins down the lookups against the real German and English tables, plus one small pair built by
 * hand for the fallback order. The fixture resets the language around each test, because Set and
 * Toggle change state shared by the whole process. Many tests set one language, check, then switch
 * and check again, so the order of the lines within a test matters. The expected strings are
 * literal: rewording a text quoted here means changing the test along with it.
 */
#include "client/i18n/i18n.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "client/i18n/tables.h"
#include "common/catalog/buildings.h"
#include "common/catalog/resources.h"
#include "common/catalog/terrain.h"

namespace i18n {
namespace {

// The language is module state; every test starts and ends in German.
class I18n : public ::testing::Test {
 protected:
  void SetUp() override { Set("de"); }
  void TearDown() override { Set("de"); }
};

TEST_F(I18n, SetAcceptsOnlyExactEnglish) {
  EXPECT_EQ(Current(), German);
  struct Case {
    std::string_view code;
    Lang want;
  };
  const Case cases[] = {{"en", English}, {"de", German},  {"fr", German},     {"", German},
                        {"EN", German},  {"en ", German}, {"english", German}};
  for (const Case& c : cases) {
    // Starting from English shows that a German result comes from the next call and was not simply
    // left over.
    Set("en");
    Set(c.code);
    EXPECT_EQ(Current(), c.want) << '"' << c.code << '"';
  }
}

TEST_F(I18n, ToggleSwitchesAndNameFollows) {
  // An unknown code selects German, so the first Toggle must lead to English.
  Set("fr");
  EXPECT_EQ(Name(), "DE");
  Toggle();
  EXPECT_EQ(Current(), English);
  EXPECT_EQ(Name(), "EN");
  EXPECT_EQ(T("menu.resume"), "Resume");
  Toggle();
  EXPECT_EQ(Current(), German);
  EXPECT_EQ(Name(), "DE");
  EXPECT_EQ(T("menu.resume"), "Weiter spielen");
}

// Texts that screens build their layout on or that end-to-end runs look for.
TEST_F(I18n, ExactTextsInBothLanguages) {
  struct Case {
    std::string_view key;
    std::string_view german, english;
  };
  // The comparison is exact, so the leading blanks of the tags and the wide spacing of the pause
  // texts count as well.
  const Case cases[] = {
      {"browser.none", "Keine offenen Spiele. [C] erstellt eins (solo gegen Bots).",
       "No open games. Press C to create one (solo vs bots)."},
      {"browser.open", "Offene Spiele:", "Open games:"},
      {"name.prompt", "Namen eingeben:", "Enter your name:"},
      {"game.tag.you", " (du)", " (you)"},
      {"game.tag.bot", " (Bot)", " (bot)"},
      {"browser.running", " [läuft]", " [running]"},
      {"game.paused", "P A U S E   —   [P] fortsetzen", "P A U S E D   —   [P] resume"},
      {"on", "an", "on"},
      {"off", "aus", "off"},
  };
  for (const Case& c : cases) {
    Set("de");
    EXPECT_EQ(T(c.key), c.german);
    Set("en");
    EXPECT_EQ(T(c.key), c.english);
  }
}

TEST_F(I18n, FormatsArguments) {
  // String literals, std::string and std::string_view all fill a %s, and numbers go to the numeric
  // placeholders of the same text.
  Set("en");
  EXPECT_EQ(T("conn.connecting", "ws://127.0.0.1:8080/ws"),
            "Connecting to ws://127.0.0.1:8080/ws \u2026");
  EXPECT_EQ(T("conn.disconnected", std::string("lost")),
            "lost\n\nPress Enter to return to the start screen.");
  EXPECT_EQ(T("browser.row", "> ", "Solo [running]", "Anna", 2, 4),
            "> Solo [running]  by Anna  (2/4)");
  // %.0f rounds 59.6 to 60. Name() is evaluated here, after Set, and so gives EN.
  EXPECT_EQ(T("game.status", 59.6, "on", Name()),
            "FPS 60   [M] music:on   [P] pause   [G] grid   [Tab] EN");
  EXPECT_EQ(T("lang.hint", Name()), "[Tab] Language: EN");
  Set("de");
  EXPECT_EQ(T("browser.row", "  ", "Solo", "Anna", 1, 4), "  Solo  von Anna  (1/4)");
  EXPECT_EQ(T("takeover.row", 3, std::string_view("Bot 3")), "  3: Bot 3");
  // A looked-up text can be an argument itself: the string from the inner T lives until the outer
  // call has returned.
  EXPECT_EQ(T("game.conn", T("conn.online"), 42), "Verbindung: verbunden · 42 ms");
  EXPECT_EQ(T("conn.connecting", "ws://x"), "Verbinde mit ws://x \u2026");
}

TEST_F(I18n, UnknownKeyIsItsOwnText) {
  for (std::string_view lang : {"de", "en"}) {
    Set(lang);
    EXPECT_EQ(T("no.such.key"), "no.such.key");
    // Without arguments nothing is read as a format, so a percent sign stays.
    EXPECT_EQ(T("100% done"), "100% done");
    // With an argument the unknown key serves as the format, so its placeholder is filled.
    EXPECT_EQ(T("%d items", 3), "3 items");
  }
}

TEST_F(I18n, MissingLanguageFallsBackToGermanThenKey) {
  const Entry germanUi[] = {{"both", "beide"}, {"only.de", "nur deutsch"}};
  const Entry otherUi[] = {{"both", "both"}};
  // Only the first of the five tables matters here, since uiTextOf reads nothing but Ui. It takes
  // both languages as parameters, so the current language plays no part.
  const LanguageTables german{TextTable(germanUi), TextTable({}), TextTable({}), TextTable({}),
                              TextTable({})};
  const LanguageTables other{TextTable(otherUi), TextTable({}), TextTable({}), TextTable({}),
                             TextTable({})};
  EXPECT_EQ(uiTextOf(other, german, "both"), "both");
  EXPECT_EQ(uiTextOf(other, german, "only.de"), "nur deutsch");
  EXPECT_EQ(uiTextOf(other, german, "nowhere"), "nowhere");
  // While German is current, T passes the German tables for both parameters, as here.
  EXPECT_EQ(uiTextOf(german, german, "only.de"), "nur deutsch");
}

// A text the arguments do not fit must not take the frame down; the screen
// shows the unfilled text instead.
TEST_F(I18n, ArgumentsThatDoNotFitLeaveTheTextUnfilled) {
  Set("en");
  // One argument for two placeholders: the whole text stays unfilled, including the %d that had a
  // value.
  EXPECT_EQ(T("waiting.players", 2), "Players %d/%d");
  // The count is right here, but %d does not take text.
  EXPECT_EQ(T("waiting.players", "two", "four"), "Players %d/%d");
  // An int does not fit %.0f, so 60 in place of 60.0 is enough to leave the whole line unfilled.
  EXPECT_EQ(T("game.status", 60, "on", "EN"),
            "FPS %.0f   [M] music:%s   [P] pause   [G] grid   [Tab] %s");
  // Surplus arguments are ignored.
  EXPECT_EQ(T("browser.you", "Anna", 5), "You: Anna");
  // Even a text without placeholders is read as a format once an argument is given.
  EXPECT_EQ(T("menu.resume", 1), "Resume");
}

TEST_F(I18n, VerbVReadsAsText) {
  EXPECT_EQ(T("error: %v", "timeout"), "error: timeout");
  // The key has no entry and becomes the format. %-6v is read as %-6s and pads "ab" with four
  // blanks to six characters, while %% prints one percent sign and leaves the v after it alone.
  EXPECT_EQ(T("%-6v|%%v", "ab"), "ab    |%v");
}

TEST_F(I18n, KindNamesWithoutGermanFallback) {
  struct Case {
    // The name functions also have overloads for catalogue records; this pointer type selects the
    // ones that take a string_view.
    std::string (*lookup)(std::string_view);
    std::string_view kind, german, english;
  };
  // Where a text equals its kind, as with Smelter in English or Unheard in both languages, the
  // check passes with or without a table entry, because the lookup falls back to the kind.
  const Case cases[] = {
      {BuildingName, "Headquarters", "Burg", "Castle"},
      {BuildingName, "BigHouse", "Großes Wohnhaus", "Big House"},
      {BuildingName, "Smelter", "Schmelzhütte", "Smelter"},
      {BuildingName, "Goldsmith", "Goldschmiede", "Goldsmith"},
      {BuildingName, "Schloss", "Schloss", "Schloss"},
      {BuildingName, "Unheard", "Unheard", "Unheard"},
      {ResourceName, "Fish", "Räucherfisch", "Smoked Fish"},
      {ResourceName, "IronOre", "Eisenerz", "Iron Ore"},
      {TerrainName, "Water", "Fluss", "River"},
      {TerrainName, "HighMountains", "Hochgebirge", "High Mountains"},
      {TerrainName, "Swamp", "Swamp", "Swamp"},
  };
  for (const Case& c : cases) {
    Set("de");
    EXPECT_EQ(c.lookup(c.kind), c.german);
    Set("en");
    EXPECT_EQ(c.lookup(c.kind), c.english);
  }
  // The catalogue's own records read the same as their names.
  EXPECT_EQ(BuildingName(types::BuildingType(types::BuildingLumberjackHut)), "Lumberjack");
  EXPECT_EQ(ResourceName(types::ResourceType(types::ResourcePlanks)), "Planks");
  EXPECT_EQ(TerrainName(types::Terrain(types::TerrainHills)), "Hills");
  Set("de");
  EXPECT_EQ(TerrainName(types::Terrain(types::TerrainHills)), "Hügel");
}

TEST_F(I18n, ErrorTextFallsBackToTheServersMessage) {
  // A known code hides the server's message completely.
  EXPECT_EQ(ErrorText("no_free_settler", "ignored"), "Kein freier Siedler verfügbar");
  // This code has no entry in either language, so the server's wording appears unchanged, here and
  // again after the switch to English.
  EXPECT_EQ(ErrorText("rate_limited", "slow down, please"), "slow down, please");
  EXPECT_EQ(ErrorText("", ""), "");
  Set("en");
  EXPECT_EQ(ErrorText("invalid_placement", "x"), "Can't build here");
  EXPECT_EQ(ErrorText("rate_limited", "slow down, please"), "slow down, please");
}

// The server's caps on games and on what a player adds to a world, and its
// stop, answer with codes of their own, which read as text in both
// languages.
TEST_F(I18n, TheServersOwnCodesHaveTextsInBothLanguages) {
  for (const char* code : {"too_many_games", "limit_reached", "server_stopping"}) {
    // Adds the code to the output of a failed check, which would otherwise not say which round of
    // the loop it came from.
    SCOPED_TRACE(code);
    Set("de");
    const std::string german = ErrorText(code, "server text");
    Set("en");
    const std::string english = ErrorText(code, "server text");
    // A missing entry would return "server text", so these two checks prove that both languages
    // have one. The third catches a text copied from one language into the other untranslated.
    EXPECT_NE(german, "server text");
    EXPECT_NE(english, "server text");
    EXPECT_NE(german, english);
  }
}

}  // namespace
}  // namespace i18n
