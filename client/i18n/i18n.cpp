/*
 * Finds the text for a key in the tables of the current language. Interface texts go through
 * uiTextOf, which falls back in steps, while names and error texts try the current language alone
 * and then return what the caller passed in. Texts with arguments are looked up first and filled
 * by formatText afterwards. Each of these lookups depends on the one variable current, which Set
 * and Toggle change.
 */
#include "client/i18n/i18n.h"

#include <span>
#include <string>
#include <string_view>

#include "client/i18n/tables.h"

namespace i18n {
namespace {

Lang current = German;

const LanguageTables& currentTables() {
  return current == English ? englishTables() : germanTables();
}

std::string nameOr(const TextTable& table, std::string_view kind) {
  return std::string(table.Find(kind).value_or(kind));
}

// fmt's printf knows no %v; every value our texts take prints as text with
// %s, so %v is read as %s. "%%" stays a literal percent sign.
std::string withoutVerbV(std::string_view format) {
  std::string out(format);
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '%') continue;
    size_t j = i + 1;
    if (j < out.size() && out[j] == '%') {
      // Jumping to the second percent sign keeps it from starting a verb of its own, so "%%v"
      // stays as it is.
      i = j;
      continue;
    }
    // Skips flags, width, precision and length to reach the conversion letter: in "%-6v" j passes
    // '-' and '6' and stops at 'v', which gives "%-6s".
    while (j < out.size() &&
           std::string_view("-+ #0123456789.*hlLjzt").find(out[j]) != std::string_view::npos) {
      ++j;
    }
    if (j < out.size() && out[j] == 'v') out[j] = 's';
    i = j;
  }
  return out;
}

}  // namespace

TextTable::TextTable(std::span<const Entry> entries) : Entries(entries) {
  for (const Entry& e : entries) ByKey.emplace(e.Key, e.Text);
}

std::optional<std::string_view> TextTable::Find(std::string_view key) const {
  auto it = ByKey.find(key);
  if (it == ByKey.end()) return std::nullopt;
  return it->second;
}

const LanguageTables& germanTables() {
  // Built on the first call, so the tables do not depend on the order in which statics of
  // different files are initialised.
  static const LanguageTables tables{TextTable(germanUiTexts()), TextTable(germanBuildingNames()),
                                     TextTable(germanResourceNames()),
                                     TextTable(germanTerrainNames()),
                                     TextTable(germanErrorTexts())};
  return tables;
}

const LanguageTables& englishTables() {
  static const LanguageTables tables{TextTable(englishUiTexts()), TextTable(englishBuildingNames()),
                                     TextTable(englishResourceNames()),
                                     TextTable(englishTerrainNames()),
                                     TextTable(englishErrorTexts())};
  return tables;
}

std::string_view uiTextOf(const LanguageTables& lang, const LanguageTables& german,
                          std::string_view key) {
  if (auto text = lang.Ui.Find(key)) return *text;
  if (auto text = german.Ui.Find(key)) return *text;
  // This view is the caller's own key and lives no longer than that text; T copies it into a
  // string.
  return key;
}

Lang Current() {
  return current;
}

void Set(std::string_view code) {
  // Stores one of the constants and never code itself, whose characters may be gone after the
  // call.
  current = code == English ? English : German;
}

void Toggle() {
  current = current == German ? English : German;
}

std::string_view Name() {
  return current == English ? "EN" : "DE";
}

std::string T(std::string_view key) {
  return std::string(uiTextOf(currentTables(), germanTables(), key));
}

std::string formatText(std::string_view format, fmt::printf_args args) {
  try {
    // The temporary string from withoutVerbV lives until the end of this full expression, long
    // enough for vsprintf to read it.
    return fmt::vsprintf(fmt::string_view(withoutVerbV(format)), args);
  } catch (const fmt::format_error&) {
    // Returns the format as it came in, so a %v still shows as %v.
    return std::string(format);
  }
}

std::string BuildingName(std::string_view kind) {
  return nameOr(currentTables().Buildings, kind);
}

std::string ResourceName(std::string_view kind) {
  return nameOr(currentTables().Resources, kind);
}

std::string TerrainName(std::string_view kind) {
  return nameOr(currentTables().Terrains, kind);
}

std::string ErrorText(std::string_view code, std::string_view message) {
  return std::string(currentTables().Errors.Find(code).value_or(message));
}

}  // namespace i18n
