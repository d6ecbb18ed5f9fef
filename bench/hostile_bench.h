#pragma once
// What hostile clients cost the server and the players beside them. Each case
// runs against a kolta-server of its own while an honest player in a running
// game with bots pings it; a separate run measures what abandoned games cost
// before and after they are set aside.

#include <string>

namespace bench {

// Runs every hostile case, or only the one named `only`, for `seconds`
// against the server binary at `serverBinary` and prints, per case, the
// server's share of one core and the honest player's Ping round trip.
// Returns non-zero when a case could not be set up.
int HostileRun(const std::string& serverBinary, int seconds, const std::string& only = {});

// Starts `games` games with bots in this process, lets every player leave,
// and prints the server's share of one core while the games still run and
// once they are set aside.
int AbandonedGamesRun(int games);

}  // namespace bench
