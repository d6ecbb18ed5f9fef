#pragma once
// The client's start before its window opens: the start-up decisions, the
// solo server when one is to run, and the self-update from the chosen
// server. Each step that reaches outside the process is handed in by the
// caller, as the start-up probes are, so that tests see what every step is
// asked for. Main thread, before the game loop.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/settings/local_server.h"
#include "client/settings/startup.h"
#include "common/result.h"

namespace settings {

struct ClientStartSteps {
  StartupProbes probes;
  // Runs the solo server `program` with `args` and waits until `url` answers.
  std::function<common::Result<std::unique_ptr<LocalServer>>(
      const std::string& program, const std::vector<std::string>& args, const std::string& url)>
      startServer;
  // Installs and starts a newer client that the server at `url` publishes,
  // for a build whose version text is `version`; it returns when there is
  // none to install. Required: StartClient ends the program without it.
  std::function<void(const std::string& url, const std::string& version)> update;
};

// The probes and the solo server's start as the program runs them: real
// requests with short time-outs, and a wait of up to five seconds for the
// solo server. The update step lives in a library of its own and is left
// to the caller.
ClientStartSteps RealStartSteps();

struct ClientStartInput {
  std::vector<std::string> args;  // after the program's name
  const char* envServerURL = nullptr;
  const char* envMaxFPS = nullptr;
  std::string defaultURL, fallbackURL;
  // This build's version text.
  std::string version;
  // The solo server's program, and whether it can be run.
  std::string soloServer;
  bool haveSoloServer = false;
};

struct ClientStart {
  // The decisions; the client ends at once when line.exitCode is 0 or more.
  Startup startup;
  // The solo server, stopped when this goes.
  std::unique_ptr<LocalServer> localServer;
};

// StartClient decides the server (DecideStartup), starts the solo server when
// that is the decision, and then lets the update step look for a newer
// client on the server that was chosen, before anything else is set up. A
// solo server that does not start is logged and play goes on without it.
ClientStart StartClient(const ClientStartInput& in, const ClientStartSteps& steps);

}  // namespace settings
