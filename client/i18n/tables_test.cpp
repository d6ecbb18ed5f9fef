// Checks of the tables themselves: the screens and the two languages rely on
// every key and kind being present in both, with matching placeholders.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/args.h>
#include <fmt/printf.h>

#include "client/i18n/i18n.h"
#include "client/i18n/tables.h"
#include "common/catalog/buildings.h"
#include "common/catalog/resources.h"
#include "common/catalog/terrain.h"

namespace i18n {
namespace {

// The keys the screens ask for, in table order.
const std::vector<std::string_view> kUiKeys = {"name.prompt",
                                               "name.connect",
                                               "name.help",
                                               "name.help.pad",
                                               "lang.hint",
                                               "browser.title",
                                               "browser.you",
                                               "browser.help",
                                               "browser.help.pad",
                                               "browser.confirmDelete",
                                               "browser.none",
                                               "browser.open",
                                               "browser.row",
                                               "browser.note",
                                               "waiting.title",
                                               "waiting.players",
                                               "waiting.joining",
                                               "waiting.slot",
                                               "waiting.color",
                                               "waiting.color.help",
                                               "waiting.color.help.pad",
                                               "waiting.start",
                                               "waiting.start.pad",
                                               "waiting.wait",
                                               "waiting.leave",
                                               "waiting.leave.pad",
                                               "waiting.bots",
                                               "waiting.bots.easy",
                                               "waiting.bots.middle",
                                               "waiting.bots.hard",
                                               "waiting.bots.help",
                                               "waiting.bots.help.pad",
                                               "waiting.length",
                                               "waiting.lengthrow",
                                               "waiting.minutes",
                                               "browser.ended",
                                               "browser.bots",
                                               "result.title",
                                               "result.winner",
                                               "result.time",
                                               "result.col.player",
                                               "result.col.score",
                                               "result.col.people",
                                               "result.col.buildings",
                                               "result.col.land",
                                               "result.col.schloss",
                                               "result.help",
                                               "result.help.pad",
                                               "conn.connecting",
                                               "conn.disconnected",
                                               "conn.online",
                                               "conn.offline",
                                               "reconnect.title",
                                               "reconnect.wait",
                                               "reconnect.dial",
                                               "reconnect.rejoin",
                                               "reconnect.why",
                                               "reconnect.help",
                                               "reconnect.help.pad",
                                               "reconnect.refused",
                                               "reconnect.gone",
                                               "reconnect.noseat",
                                               "game.top",
                                               "game.food",
                                               "game.roadmode",
                                               "game.roadmode.pad",
                                               "game.buildmenu",
                                               "game.cost",
                                               "game.free",
                                               "game.worker",
                                               "game.labor",
                                               "game.paused",
                                               "menu.title",
                                               "menu.resume",
                                               "menu.pause",
                                               "menu.unpause",
                                               "menu.settings",
                                               "confirm.demolish",
                                               "confirm.yes",
                                               "confirm.no",
                                               "confirm.help",
                                               "confirm.help.pad",
                                               "trade.title",
                                               "trade.target",
                                               "trade.none",
                                               "trade.send",
                                               "trade.help",
                                               "trade.help.pad",
                                               "menu.leave",
                                               "menu.quit",
                                               "set.title",
                                               "set.music",
                                               "set.weather",
                                               "set.detail",
                                               "set.detail.full",
                                               "set.detail.reduced",
                                               "set.grid",
                                               "set.back",
                                               "game.tag.bot",
                                               "game.tag.you",
                                               "game.playerrow",
                                               "game.status",
                                               "game.conn",
                                               "game.pickmenu",
                                               "game.demolish",
                                               "game.priority.on",
                                               "game.priority.off",
                                               "game.needpop",
                                               "game.needs",
                                               "game.building",
                                               "game.stored.in",
                                               "game.stored.out",
                                               "game.stored.food",
                                               "game.empty",
                                               "game.pop.label",
                                               "game.pop.tip",
                                               "stats.title",
                                               "stats.population",
                                               "stats.buildings",
                                               "stats.goods",
                                               "stats.good",
                                               "stats.minutes",
                                               "stats.empty",
                                               "stats.note",
                                               "stats.help",
                                               "stats.help.pad",
                                               "msg.title",
                                               "msg.none",
                                               "msg.help",
                                               "msg.help.pad",
                                               "msg.finished",
                                               "msg.worker",
                                               "msg.hungry",
                                               "msg.hungry.any",
                                               "msg.tradeleft",
                                               "msg.tradeleft.any",
                                               "msg.tradein",
                                               "msg.land",
                                               "msg.refused",
                                               "takeover.title",
                                               "takeover.row",
                                               "takeover.help",
                                               "takeover.help.pad",
                                               "menu.help",
                                               "menu.help.pad",
                                               "game.buildmenu.pad",
                                               "browser.running",
                                               "on",
                                               "off",
                                               "set.fullscreen",
                                               "set.edgescroll",
                                               "set.buildhelp",
                                               "bind.buildhelp",
                                               "bind.stats",
                                               "bind.messages",
                                               "ctl.middledrag",
                                               "ctl.edge",
                                               "set.uiScale",
                                               "set.uiScale.auto",
                                               "set.frameRate",
                                               "set.frameRate.value",
                                               "set.frameRate.fixed",
                                               "shot.saved",
                                               "shot.failed",
                                               "help.title",
                                               "help.keyboard",
                                               "help.mouse",
                                               "help.gamepad",
                                               "help.close",
                                               "help.close.pad",
                                               "bind.pan",
                                               "bind.nav",
                                               "bind.nav.priority",
                                               "bind.confirm",
                                               "bind.cancel",
                                               "bind.buildnext",
                                               "bind.buildprev",
                                               "bind.slot",
                                               "bind.road",
                                               "bind.create",
                                               "bind.delete",
                                               "bind.demolish",
                                               "bind.priority",
                                               "bind.start",
                                               "bind.pause",
                                               "bind.grid",
                                               "bind.music",
                                               "bind.language",
                                               "bind.backspace",
                                               "bind.help",
                                               "bind.fullscreen",
                                               "bind.screenshot",
                                               "bind.click",
                                               "bind.hexmenu",
                                               "bind.zoom",
                                               "bind.cursor",
                                               "ctl.leftclick",
                                               "ctl.rightclick",
                                               "ctl.rightdrag",
                                               "ctl.wheel",
                                               "ctl.leftstick",
                                               "ctl.rightstick",
                                               "ctl.dpad.up",
                                               "ctl.dpad.down",
                                               "ctl.dpad.left",
                                               "ctl.dpad.right"};

// Keeps table order and repeated keys, so a comparison against kUiKeys notices a moved or doubled
// entry. The result holds views into the entries' text and copies no characters, so the tables
// must outlive it.
std::vector<std::string_view> keysOf(std::span<const Entry> entries) {
  std::vector<std::string_view> keys;
  for (const Entry& e : entries) keys.push_back(e.Key);
  return keys;
}

// Unlike keysOf this loses order and folds repeats into one, which suits tables whose order is
// free. A caller that cares about repeats compares the size of the set with the size of the span.
std::set<std::string_view> keySet(std::span<const Entry> entries) {
  // The vector needs a name because both iterators below must come from the same container; two
  // calls of keysOf would give iterators into two different vectors.
  auto keys = keysOf(entries);
  return {keys.begin(), keys.end()};
}

// The printf conversions of a text in order, e.g. {"%s", "%d", "%.0f"}.
std::vector<std::string> placeholders(std::string_view text) {
  // Scans left to right and cuts out each conversion whole, flags, width and precision included.
  // "%s: %3d" gives {"%s", "%3d"}, so two texts only compare equal when their conversions agree in
  // order and in exact spelling.
  std::vector<std::string> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    // A doubled percent sign is printf's way to write a literal one and takes no argument. Both
    // characters are stepped over together, or the second would be read as the start of a
    // conversion: "5%% %d" gives only "%d".
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    // From here j runs over flags, width and precision and stops on the first other character,
    // which is taken as the conversion letter. In "%.0f" at i = 0 it passes '.' and '0' and stops
    // at j = 3, on 'f'.
    size_t j = i + 1;
    // Length modifiers are not in this set, so "%ld" is cut to "%l" and the formatting test
    // reports it as unexpected. The texts have to use plain conversions such as "%d".
    while (j < text.size() &&
           std::string_view("-+ #0123456789.").find(text[j]) != std::string_view::npos) {
      ++j;
    }
    // The length j + 1 - i includes both the percent sign and the letter. If the text ends before
    // a letter comes, j equals the size and substr shortens the count, so a lone "%" at the end is
    // still recorded. An element is therefore never empty, and the test below can call back() on
    // it.
    found.emplace_back(text.substr(i, j + 1 - i));
    // Continues on the conversion letter, and the loop's own increment moves past it, so in "%d%s"
    // the next character looked at is the second percent sign.
    i = j;
  }
  return found;
}

// ElementsAreArray wants the same length and the same key at each position, so a missing, extra,
// doubled or misplaced key fails. A new interface text therefore goes into kUiKeys and both tables
// at the same place.
TEST(I18nTables, EveryKeyPresentInBothLanguagesInTableOrder) {
  // Reads the raw entries instead of the TextTable, whose hash map neither keeps an order nor
  // holds a key twice.
  EXPECT_THAT(keysOf(germanUiTexts()), ::testing::ElementsAreArray(kUiKeys));
  EXPECT_THAT(keysOf(englishUiTexts()), ::testing::ElementsAreArray(kUiKeys));
  for (auto entries : {germanUiTexts(), englishUiTexts()}) {
    // The expectation does not stop the loop, so one run names every key that has an empty text.
    for (const Entry& e : entries) EXPECT_FALSE(e.Text.empty()) << e.Key;
  }
}

// A ".pad" key is the gamepad wording of the key without that ending, as "browser.help.pad" is for
// "browser.help". The check keeps a pad text from being added without its keyboard counterpart.
TEST(I18nTables, PadKeysHaveTheirKeyboardTwin) {
  for (std::string_view key : kUiKeys) {
    if (!key.ends_with(".pad")) continue;
    // Four is the length of ".pad": "waiting.start.pad" has 17 characters and the first 13 are
    // "waiting.start". The ends_with test above makes sure the subtraction cannot wrap around.
    std::string_view twin = key.substr(0, key.size() - 4);
    // Asking the German table is enough, because the test above holds both languages to the same
    // keys. The message shows the pad key, which is the one that lacks a partner.
    EXPECT_TRUE(germanTables().Ui.Find(twin).has_value()) << key;
  }
}

// Arguments are matched to placeholders by position, so a translation may not reorder them or
// change their type. The test first compares the placeholders of the two languages and then
// formats both texts with sample values.
TEST(I18nTables, PlaceholdersMatchBetweenLanguagesAndFormat) {
  const auto& english = englishTables().Ui;
  for (const Entry& de : germanUiTexts()) {
    // The default lets the loop go on when English lacks the key; reporting such a key is the job
    // of the key order test.
    std::string_view en = english.Find(de.Key).value_or("");
    // Kept for two uses: the comparison with English, and the choice of arguments below, which
    // fill the English text as well as the German one.
    auto conversions = placeholders(de.Text);
    EXPECT_EQ(conversions, placeholders(en)) << de.Key;

    // Fill the text with arguments of the kinds its placeholders ask for:
    // a malformed placeholder makes the formatting fail and leaves the text
    // unfilled.
    if (conversions.empty()) continue;
    for (std::string_view text : {de.Text, en}) {
      // Built anew for each text, since arguments left over from the German round would otherwise
      // come before those meant for the English one.
      fmt::dynamic_format_arg_store<fmt::printf_context> args;
      for (const std::string& c : conversions) {
        // The last character of a conversion decides the argument's type, whatever flags or
        // precision precede it: "%.0f" and "%f" both get a double.
        switch (c.back()) {
          case 's':
            // The sample values contain no percent sign, so one that is found in the filled text
            // must come from the text itself.
            args.push_back(std::string("txt"));
            break;
          case 'd':
            args.push_back(7);
            break;
          case 'f':
            args.push_back(2.5);
            break;
          default:
            // Adds no argument, so the conversions after it would take the wrong ones. A new kind
            // of conversion in the tables needs a case of its own here.
            ADD_FAILURE() << de.Key << " has the unexpected conversion " << c;
        }
      }
      std::string filled = formatText(text, args);
      // Every text that gets here should have at least one placeholder, so output equal to the
      // input means that nothing was filled in.
      EXPECT_NE(filled, text) << de.Key;
      // This also means that a text with placeholders cannot show a literal percent sign, since
      // "%%" is printed as "%". Texts without placeholders have left the loop before this point.
      EXPECT_EQ(filled.find('%'), std::string::npos) << de.Key << ": " << filled;
    }
  }
}

// Holds the name tables to the game's own list of kinds: both languages must name every catalogue
// kind except those listed as untranslated, and nothing else. A kind added to the catalogue fails
// here until it is named in both tables or listed as an exception.
TEST(I18nTables, NameTablesCoverTheSameCatalogueKinds) {
  struct Case {
    const char* what;
    std::span<const Entry> german, english;
    // The names expected in the tables are catalogue minus untranslated, worked out for each case
    // in the loop below.
    std::set<std::string_view> catalogue, untranslated;
  };
  // The sets store views of the catalogue's names, so those names must stay alive until the test
  // ends.
  std::set<std::string_view> buildings, resources;
  for (const auto& b : types::AllBuildings()) buildings.insert(b.Name);
  for (const auto& r : types::AllResources()) resources.insert(r.Name);
  // Terrain kinds are listed by hand, unlike buildings and resources, which are read from the
  // catalogue. A new terrain has to be added here for the check to cover it.
  std::set<std::string_view> terrains = {types::TerrainMeadow,        types::TerrainField,
                                         types::TerrainDesert,        types::TerrainHills,
                                         types::TerrainForest,        types::TerrainMountains,
                                         types::TerrainHighMountains, types::TerrainWater};
  // The last member of each case holds the exceptions. With 19 named buildings and the two
  // exceptions, the check expects 21 building kinds in the catalogue; resources and terrains allow
  // no exception.
  const Case cases[] = {
      {"buildings", germanBuildingNames(), englishBuildingNames(), buildings, {"Schloss", "Mine"}},
      {"resources", germanResourceNames(), englishResourceNames(), resources, {}},
      {"terrains", germanTerrainNames(), englishTerrainNames(), terrains, {}},
  };
  for (const Case& c : cases) {
    // Puts the case's name into each failure of this round, as the expectations below are shared
    // by all three tables.
    SCOPED_TRACE(c.what);
    auto named = keySet(c.german);
    // A set folds repeats, so a kind listed twice makes it smaller than the table: 20 entries with
    // "Farm" doubled leave 19 keys. This matters because the index by key holds only one text for
    // each key.
    EXPECT_EQ(named.size(), c.german.size()) << "duplicate kind";
    // Compared as sets, so the two languages may list their kinds in different orders, unlike the
    // interface texts.
    EXPECT_EQ(named, keySet(c.english));
    std::set<std::string_view> expected;
    for (std::string_view kind : c.catalogue) {
      // Exceptions are taken out of the expected names instead of being ignored, so giving "Mine"
      // an entry in the tables fails until it is also removed from the exceptions.
      if (!c.untranslated.contains(kind)) expected.insert(kind);
    }
    // Works in both directions: it finds a catalogue kind without a name, and also a name whose
    // kind was renamed or dropped from the catalogue.
    EXPECT_EQ(named, expected);
    for (auto entries : {c.german, c.english}) {
      for (const Entry& e : entries) EXPECT_FALSE(e.Text.empty()) << e.Key;
    }
  }
}

// Error codes are compared between the two languages only, without regard to order, and no list of
// codes is consulted.
TEST(I18nTables, ErrorTablesHaveTheSameCodes) {
  auto codes = keySet(germanErrorTexts());
  // The fixed count catches a code that disappears from both languages at once, which the
  // comparison below cannot see. It has to be changed whenever a code is added or removed.
  EXPECT_EQ(codes.size(), 12u);
  EXPECT_EQ(codes, keySet(englishErrorTexts()));
}

}  // namespace
}  // namespace i18n
