#include "client/settings/client_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace settings {
namespace {

// Every step the start takes, in order, with what it was asked for.
struct Recorder {
  std::vector<std::string> steps;
  ClientStartSteps Steps(const std::string& answering) {
    ClientStartSteps s;
    // As PickReachable: the one that answers, else the primary.
    s.probes.pick = [answering](const std::string& primary, const std::string&) {
      return answering.empty() ? primary : answering;
    };
    s.probes.reachable = [answering](const std::string& url) { return url == answering; };
    s.startServer = [this](const std::string& program, const std::vector<std::string>& args,
                           const std::string& url) -> common::Result<std::unique_ptr<LocalServer>> {
      std::string line = "server " + program;
      for (const std::string& a : args) line += " " + a;
      steps.push_back(line + " for " + url);
      return common::Fail("not in a test");
    };
    s.update = [this](const std::string& url, const std::string& version) {
      steps.push_back("update " + url + " " + version);
    };
    return s;
  }
};

// The update asks the server that was chosen, for this build's version, and
// only once a solo server that is to answer there has been started.
TEST(StartClient, TheUpdateAsksTheChosenServerWithTheBuildsVersion) {
  const std::string def = "ws://127.0.0.1:8420/ws", fallback = "wss://backup.example/ws";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* env;
    std::string answering;  // the server the probes find; "" nobody
    bool haveSolo;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"named on the command line",
       {"-server", "ws://other:1/ws"},
       nullptr,
       def,
       true,
       {"update ws://other:1/ws 42-abc1234"}},
      {"named in the environment",
       {},
       "ws://env:2/ws",
       def,
       true,
       {"update ws://env:2/ws 42-abc1234"}},
      {"the default answers", {}, nullptr, def, true, {"update " + def + " 42-abc1234"}},
      {"only the fallback answers",
       {},
       nullptr,
       fallback,
       true,
       {"update " + fallback + " 42-abc1234"}},
      {"nobody answers: the solo server first",
       {},
       nullptr,
       "",
       true,
       {"server /opt/kolta/kolta-server --listen 127.0.0.1:8420 --data",
        "update " + def + " 42-abc1234"}},
      {"nobody answers and no solo server",
       {},
       nullptr,
       "",
       false,
       {"update " + def + " 42-abc1234"}},
      {"help ends the program first", {"-h"}, nullptr, def, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder r;
    ClientStartInput in;
    in.args = c.args;
    in.envServerURL = c.env;
    in.defaultURL = def;
    in.fallbackURL = fallback;
    in.version = "42-abc1234";
    in.soloServer = "/opt/kolta/kolta-server";
    in.haveSoloServer = c.haveSolo;
    const ClientStart s = StartClient(in, r.Steps(c.answering));
    ASSERT_EQ(r.steps.size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
      // The solo server's data folder depends on the user's; its start is
      // compared up to it.
      EXPECT_EQ(r.steps[i].substr(0, c.want[i].size()), c.want[i]);
      if (c.want[i].rfind("server ", 0) == 0) {
        EXPECT_NE(r.steps[i].find(" for " + def), std::string::npos) << r.steps[i];
      }
    }
    EXPECT_EQ(s.localServer, nullptr);  // the step above never starts one
    EXPECT_EQ(s.startup.line.exitCode, c.args == std::vector<std::string>{"-h"} ? 0 : -1);
  }
}

TEST(StartClientDeathTest, AStartWithoutItsUpdateStepEndsTheProgram) {
  ClientStartInput in;
  in.args = {"-server", "ws://other:1/ws"};
  Recorder r;
  ClientStartSteps steps = r.Steps("");
  steps.update = nullptr;
  EXPECT_DEATH(StartClient(in, steps), "no update step");
}

}  // namespace
}  // namespace settings
