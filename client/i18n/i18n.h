#pragma once
// The interface language and every text the player sees, in German and
// English. Screens look their texts up afresh each frame, so switching the
// language shows on the next frame. The current language is plain module
// state: only the game thread reads or changes it.

#include <string>
#include <string_view>

#include <fmt/printf.h>

#include "common/catalog/buildings.h"
#include "common/catalog/resources.h"
#include "common/catalog/terrain.h"

namespace i18n {

// A language code. The value always points at one of the constants below.
using Lang = std::string_view;

inline constexpr Lang German = "de";
inline constexpr Lang English = "en";

// The current language; German until Set or Toggle changes it.
Lang Current();

// English when code is exactly "en", German for anything else, so a settings
// file with an unknown or empty language still starts in a valid one.
void Set(std::string_view code);

// Switches between the two languages.
void Toggle();

// The tag shown next to the language hint: "EN" or "DE".
std::string_view Name();

// The interface text of key in the current language, falling back to German
// and then to the key itself. Without arguments the text is returned as it
// stands, so a percent sign in it needs no escaping.
std::string T(std::string_view key);

// Reads the text as a printf-style format (%s, %d, %.0f …; %v is read as %s)
// and fills it with the arguments. A text the arguments do not fit (too few,
// or of the wrong kind) is returned unfilled rather than failing the frame.
std::string formatText(std::string_view format, fmt::printf_args args);

template <typename... Args>
requires(sizeof...(Args) > 0) std::string T(std::string_view key, const Args&... args) {
  return formatText(T(key), fmt::make_printf_args(args...));
}

// Display names in the current language; a kind without one is shown under
// its own name. There is no German fallback: an untranslated kind reads the
// same in both languages.
std::string BuildingName(std::string_view kind);
std::string ResourceName(std::string_view kind);
std::string TerrainName(std::string_view kind);
inline std::string BuildingName(const types::BuildingType& kind) {
  return BuildingName(kind.Name);
}
inline std::string ResourceName(const types::ResourceType& kind) {
  return ResourceName(kind.Name);
}
inline std::string TerrainName(const types::Terrain& kind) {
  return TerrainName(kind.Name);
}

// The text of a server error code in the current language; message, the text
// the server sent along, when the code is unknown.
std::string ErrorText(std::string_view code, std::string_view message);

}  // namespace i18n
