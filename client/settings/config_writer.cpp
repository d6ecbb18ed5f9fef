#include "client/settings/config_writer.h"

#include "common/log.h"

namespace settings {

void ConfigWriter::Change(const std::function<void(LocalConfig&)>& f) {
  f(config_);
  if (auto r = SaveLocalConfig(path_, config_); !r)
    common::LogLine("settings: " + r.error().message);
}

void EnsureClientID(ConfigWriter& w) {
  if (w.Config().ClientID.empty()) w.Change([](LocalConfig& c) { c.ClientID = NewUUID(); });
}

}  // namespace settings
