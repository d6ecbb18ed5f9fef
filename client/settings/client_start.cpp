#include "client/settings/client_start.h"

#include <chrono>
#include <cstdlib>

#include "common/log.h"

namespace settings {

ClientStartSteps RealStartSteps() {
  ClientStartSteps s;
  s.probes.pick = [](const std::string& primary, const std::string& fallback) {
    return PickReachable(primary, fallback);
  };
  s.probes.reachable = [](const std::string& url) {
    return Reachable(url, std::chrono::seconds(1));
  };
  s.startServer = [](const std::string& program, const std::vector<std::string>& args,
                     const std::string& url) {
    return LocalServer::Start(program, args, url, std::chrono::seconds(5));
  };
  return s;
}

ClientStart StartClient(const ClientStartInput& in, const ClientStartSteps& steps) {
  // A client that never looks for updates keeps its players on old faults
  // without anyone noticing: a start without the step is a fault of the
  // program, found at its first start rather than by players.
  if (!steps.update) {
    common::LogLine("start: no update step");
    std::abort();
  }
  ClientStart out;
  out.startup = DecideStartup(in.args, in.envServerURL, in.envMaxFPS, in.defaultURL, in.fallbackURL,
                              in.haveSoloServer, steps.probes);
  if (out.startup.line.exitCode >= 0) return out;
  const std::string& url = out.startup.serverURL;
  if (!out.startup.soloListen.empty() && steps.startServer) {
    const std::string data =
        DataHome().empty() ? std::string("kolta-data") : DataHome() + "/kolta2d/server";
    auto started =
        steps.startServer(in.soloServer, {"--listen", out.startup.soloListen, "--data", data}, url);
    if (started)
      out.localServer = std::move(*started);
    else
      common::LogLine("local server: " + started.error().message);
  }
  // The solo server, when there is one, is up by now and answers for the
  // URL like any other.
  steps.update(url, in.version);
  return out;
}

}  // namespace settings
