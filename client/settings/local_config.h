#pragma once
// The per-user settings file "client.json" and the preferences record it
// loads into and saves from: the installation's client id, the player's name,
// language and colour, and the display and control switches the settings
// menu changes. The scene keeps the record and hands it back whole after
// every change. Missing, unreadable or broken files start the settings empty;
// nothing here ever stops the game.

#include <string>
#include <string_view>

#include "common/result.h"

namespace settings {

struct LocalConfig {
  std::string ClientID;
  std::string Name;
  std::string Language;
  int Color = 0;
  bool MusicOff = false;
  bool WeatherOff = false;
  bool ReducedFx = false;
  // Written only when on, like the switches above, so that files of older
  // clients load unchanged and files of this one stay as they were until the
  // player chooses fullscreen.
  bool Fullscreen = false;
  // Panning by the pointer at the window's edge while not in fullscreen
  // (in fullscreen it is always on), and the build help switched off. Both
  // are written only when they differ from the default, as above.
  bool EdgeScroll = false;
  bool BuildHelpOff = false;
  // Interface scale in per cent, 100 to 200; 0 (not written) lets the client
  // choose from the display's density.
  int UiScale = 0;
  // Frames drawn and updates run per second: one of kFrameRates; the first,
  // 30, is not written, so that older files load as 30.
  int FrameRate = 30;
  bool operator==(const LocalConfig&) const = default;
};

// The frame rates the settings offer, the default first.
inline constexpr int kFrameRates[] = {30, 60, 120};

// ConfigPath is "<config home>/kolta2d/client.json", with the config home
// taken from XDG_CONFIG_HOME or else ~/.config; empty when neither is known.
std::string ConfigPath();

// DecodeLocalConfig reads what it can: text that is not a JSON object gives the
// empty record, a field of the wrong type is skipped, unknown keys are ignored.
LocalConfig DecodeLocalConfig(std::string_view json);
// EncodeLocalConfig writes the record with two-space indentation, keys in
// fixed order, the three switches only when on, and no trailing newline.
std::string EncodeLocalConfig(const LocalConfig& c);

LocalConfig LoadLocalConfig(const std::string& path);
// SaveLocalConfig writes the whole record, creating the missing folders first.
// The client id in it is the player's only credential, so the file is the
// player's alone (0600) and so is the folder that holds it (0700, tightened
// when it is wider; the folders above it keep their modes, and those made
// here are 0700 too). It writes a temporary file beside the real one and
// renames it over, so a crash mid-write leaves either the old file or the new
// one, never a torn one. Does nothing for an empty path.
common::Result<void> SaveLocalConfig(const std::string& path, const LocalConfig& c);

// NewUUID returns a random version-4 UUID in lower-case canonical form.
std::string NewUUID();

}  // namespace settings
