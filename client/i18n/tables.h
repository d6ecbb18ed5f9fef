#pragma once
// The text tables behind the lookups of i18n.h. Screens use i18n.h; this
// header is for the lookups themselves and for checking the tables.

#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

namespace i18n {

struct Entry {
  std::string_view Key;
  std::string_view Text;
};

// One table of one language, indexed for lookups by key.
struct TextTable {
  std::span<const Entry> Entries;
  std::unordered_map<std::string_view, std::string_view> ByKey;

  explicit TextTable(std::span<const Entry> entries);
  std::optional<std::string_view> Find(std::string_view key) const;
};

// Everything one language knows.
struct LanguageTables {
  TextTable Ui;
  TextTable Buildings;
  TextTable Resources;
  TextTable Terrains;
  TextTable Errors;
};

// The tables of one language, built on first use and never changed after.
const LanguageTables& germanTables();
const LanguageTables& englishTables();

// The interface text of key in current; the German text when current lacks
// the key; the key itself when German lacks it too.
std::string_view uiTextOf(const LanguageTables& current, const LanguageTables& german,
                          std::string_view key);

std::span<const Entry> germanUiTexts();
std::span<const Entry> englishUiTexts();
std::span<const Entry> germanBuildingNames();
std::span<const Entry> englishBuildingNames();
std::span<const Entry> germanResourceNames();
std::span<const Entry> englishResourceNames();
std::span<const Entry> germanTerrainNames();
std::span<const Entry> englishTerrainNames();
std::span<const Entry> germanErrorTexts();
std::span<const Entry> englishErrorTexts();

}  // namespace i18n
