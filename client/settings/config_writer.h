#pragma once
// The settings record the running program works with, and the file it lives
// in: every change is written back at once, as the whole record, so that the
// file never holds half of one change and a later start sees every switch the
// player made. Used from the game thread only.

#include <functional>
#include <string>

#include "client/settings/local_config.h"
#include "common/result.h"

namespace settings {

class ConfigWriter {
 public:
  ConfigWriter(std::string path, LocalConfig c) : path_(std::move(path)), config_(std::move(c)) {}

  const LocalConfig& Config() const { return config_; }

  // Change applies f to the record and saves the whole record. A failed save
  // costs the player nothing but the memory of the setting: it is logged
  // ("settings: …") and the record keeps the change, so the next save that
  // succeeds writes it too.
  void Change(const std::function<void(LocalConfig&)>& f);

 private:
  std::string path_;
  LocalConfig config_;
};

// EnsureClientID gives an installation its id on the first start, a new
// random UUID saved at once, and keeps the one it has on every later start.
// An id the server would refuse (empty, or longer than 128 bytes, as an edited
// or damaged file may hold) is replaced and saved the same way, since with it
// the player could never join a game.
void EnsureClientID(ConfigWriter& w);

}  // namespace settings
