// kolta-client: decides which server to talk to, installs a newer client the
// server publishes, loads the player's settings, creates the scene and hands
// it to the game loop.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/build_config.h"
#include "client/scene/game.h"
#include "client/settings/client_start.h"
#include "client/settings/config_writer.h"
#include "client/settings/local_config.h"
#include "client/settings/local_server.h"
#include "client/settings/startup.h"
#include "client/settings/user_dirs.h"
#include "client/update/self_update.h"
#include "common/log.h"
#include "platform/asset_store.h"
#include "platform/game_loop.h"

platform::EmbeddedFiles kolta_assets_client_fonts();
platform::EmbeddedFiles kolta_assets_client_art();

int main(int argc, char** argv) {
  // The server (option, then environment, then the build's default, which
  // alone is probed), the solo server and the self-update, then the
  // frame-rate limit.
  std::vector<std::string> args(argv + 1, argv + argc);
  // The solo server stands beside the client in a build folder, or where the
  // package installed it.
  const std::string soloServer = settings::FindSoloServer(
      {settings::ExecutableDir() + "/kolta-server", kolta::installedServer});
  settings::ClientStartInput in;
  in.args = args;
  in.envServerURL = std::getenv("KOLTA_SERVER_URL");
  in.envMaxFPS = std::getenv("KOLTA_MAX_FPS");
  in.defaultURL = kolta::defaultServerURL;
  in.fallbackURL = kolta::fallbackServerURL;
  in.version = kolta::buildVersion;
  in.soloServer = soloServer;
  in.haveSoloServer = !soloServer.empty();
  settings::ClientStartSteps steps = settings::RealStartSteps();
  // A newer client published by the server is installed and started in place
  // of this one before anything else is set up; otherwise start-up goes on.
  // A packaged client leaves its files to the package manager.
  update::Options updateOptions;
  updateOptions.PublicKeyHex = kolta::updatePublicKey;
  updateOptions.Args = args;
  steps.update = update::StartStep(kolta::selfUpdate, updateOptions);
  const settings::ClientStart start = settings::StartClient(in, steps);
  const settings::Startup& startup = start.startup;
  if (startup.line.exitCode >= 0) {
    std::fputs(startup.line.message.c_str(), startup.line.exitCode == 0 ? stdout : stderr);
    return startup.line.exitCode;
  }
  const std::string url = startup.serverURL;

  // The frame-rate limit sets the update rate too, without vertical sync;
  // the scene changes both to the settings' rate unless KOLTA_MAX_FPS is set.
  const int maxFPS = startup.maxFPS;
  platform::RunOptions run;
  run.title = "Kolta2D";
  run.width = 1280;
  run.height = 800;
  run.resizable = true;
  // End-to-end tests drive a virtual gamepad through these variables.
  if (const char* pad = std::getenv("KOLTA_TEST_GAMEPAD")) run.virtualGamepadScript = pad;
  if (const char* feed = std::getenv("KOLTA_TEST_GAMEPAD_FEED")) run.virtualGamepadFeed = feed;
  if (const char* every = std::getenv("KOLTA_LOG_RATES")) run.logRatesEvery = std::atof(every);
  if (startup.updateRate > 0) {
    run.ticksPerSecond = startup.updateRate;
    run.vsync = false;
  }

  // Settings, with a client id made and saved on first start.
  settings::ConfigWriter settingsFile(settings::ConfigPath(),
                                      settings::LoadLocalConfig(settings::ConfigPath()));
  settings::EnsureClientID(settingsFile);

  // The scene, with the one hook that writes every change of the preferences
  // to the file at once.
  platform::AssetStore assets;
  assets.Mount(kolta_assets_client_fonts());
  assets.Mount(kolta_assets_client_art());
  scene::Game game(settingsFile.Config(),
                   scene::Launch{url, maxFPS, settings::PicturesDir(), startup.maxFPSFromEnv},
                   &assets);
  game.SetPreferencesSaver([&](const settings::LocalConfig& prefs) {
    settingsFile.Change([&](settings::LocalConfig& c) { c = prefs; });
  });

  auto result = platform::RunGame(game, run);
  if (!result) {
    common::LogLine("client error: " + result.error().message);
    return 1;
  }
  return 0;
}
