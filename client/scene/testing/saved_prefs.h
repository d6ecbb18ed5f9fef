#pragma once
// Every save of the scene's preferences, for tests that check what was saved
// and when.

#include <vector>

#include "client/scene/game.h"
#include "client/settings/local_config.h"

namespace scene::testing {

struct SavedPrefs {
  settings::LocalConfig first;
  std::vector<settings::LocalConfig> saves;

  void Attach(Game& g) {
    first = g.Preferences();
    g.SetPreferencesSaver([this](const settings::LocalConfig& p) { saves.push_back(p); });
  }
  // The values a field took, one per save that changed it, in order.
  template <typename T>
  std::vector<T> Changes(T settings::LocalConfig::*field) const {
    std::vector<T> out;
    T prev = first.*field;
    for (const settings::LocalConfig& s : saves) {
      if (s.*field != prev) out.push_back(s.*field);
      prev = s.*field;
    }
    return out;
  }
};

}  // namespace scene::testing
