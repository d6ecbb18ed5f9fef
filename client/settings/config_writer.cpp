#include "client/settings/config_writer.h"

#include "common/log.h"

namespace settings {

void ConfigWriter::Change(const std::function<void(LocalConfig&)>& f) {
  f(config_);
  if (auto r = SaveLocalConfig(path_, config_); !r)
    common::LogLine("settings: " + r.error().message);
}

namespace {

// The server refuses a Hello whose client id is empty or longer than this.
constexpr size_t kMaxClientIDBytes = 128;

}  // namespace

void EnsureClientID(ConfigWriter& w) {
  const std::string& id = w.Config().ClientID;
  if (id.empty() || id.size() > kMaxClientIDBytes)
    w.Change([](LocalConfig& c) { c.ClientID = NewUUID(); });
}

}  // namespace settings
