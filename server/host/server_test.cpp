// The lobby and the game commands over a real WebSocket on loopback.

#include <gtest/gtest.h>

#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "server/host/testing/running_server.h"

namespace server {
namespace {

using protocol::Envelope;
using testing::RunningServer;
using testing::TestClient;

// The client's view of its own part of a snapshot, enough to pick places.
struct View {
  // Declared first because the constructor fills the other members from it.
  protocol::WorldSnapshot snap;
  std::unordered_map<Hex, std::string> terrain;
  std::unordered_set<Hex> mine;
  // Footprints of every player's buildings, as they stood when the snapshot was taken; a test that
  // builds later has to add its own tiles.
  std::unordered_set<Hex> covered;

  // The body reads snap because s has already been moved from.
  explicit View(protocol::WorldSnapshot s) : snap(std::move(s)) {
    for (const auto& t : snap.Tiles) terrain[t.Hex] = t.Terrain.Name;
    for (Hex h : snap.Territory[snap.YouID]) mine.insert(h);
    for (const auto& b : snap.Buildings)
      for (Hex h : b.Footprint()) covered.insert(h);
  }
  // A hex the snapshot has no tile for counts as not free, so footprints that run off the map are
  // turned down.
  bool free(Hex h) const {
    auto t = terrain.find(h);
    return t != terrain.end() && mine.count(h) && !covered.count(h) &&
           types::Terrain(t->second).Buildable();
  }
  // An own, free, buildable anchor for `kind` with every footprint tile free.
  Hex spotFor(std::string_view kind) const {
    // Returns the first fit in territory order, so the same view gives the same answer until
    // covered changes. Finding none fails the test without stopping it and returns a default Hex.
    for (Hex h : snap.Territory.at(snap.YouID)) {
      bool ok = true;
      for (Hex f : protocol::Footprint(types::BuildingType(kind), h)) ok &= free(f);
      if (ok) return h;
    }
    ADD_FAILURE() << "no spot for " << kind;
    return {};
  }
  // Foreign means outside the own territory, whether another player holds the tile or nobody does.
  Hex foreignBuildable() const {
    for (const auto& t : snap.Tiles)
      if (!mine.count(t.Hex) && t.Terrain.Buildable() && !covered.count(t.Hex)) return t.Hex;
    ADD_FAILURE() << "no foreign tile";
    return {};
  }
};

// Takes the next LobbyState in the client's queue, not the latest one. A test has to read one for
// each change it causes, or a later call returns an older state.
protocol::LobbyState lobbyState(TestClient& c) {
  return c.ExpectPayload<protocol::LobbyState>("LobbyState");
}

TEST(Lobby, HandshakePingAndEmptyList) {
  RunningServer server;
  auto c = TestClient::Hello(server.port, "Ann", "id-ann");
  c->Send("Ping", protocol::Ping{1234567});
  EXPECT_EQ(c->ExpectPayload<protocol::Pong>("Pong").T, 1234567);
  c->Send("ListGames");
  EXPECT_TRUE(c->ExpectPayload<protocol::LobbyList>("LobbyList").Games.empty());
}

TEST(Lobby, HelloIsRefusedWithoutIdOrWithAnotherProtocol) {
  RunningServer server;
  TestClient c(server.port);
  // Here the 3 is what gets refused; the next Hello sends 4 and fails on its empty id instead.
  c.Send("Hello", protocol::Hello{"Ann", "id", 1, 3});
  EXPECT_EQ(c.ExpectError(), "bad_request");
  c.Send("Hello", protocol::Hello{"Ann", "", 1, 4});
  EXPECT_EQ(c.ExpectError(), "bad_request");
  // The refusals leave the connection open, so the same client can still be welcomed. Once it has
  // been, even a valid Hello is an error.
  c.Send("Hello", protocol::NewHello("Ann", "id", 0));
  c.Expect("Welcome");
  c.Send("Hello", protocol::NewHello("Ann", "id", 0));
  EXPECT_EQ(c.ExpectError(), "bad_request");
}

TEST(Lobby, WaitingRoomColoursAndCreatorRights) {
  RunningServer server;
  auto ann = TestClient::Hello(server.port, "Ann", "id-ann", 2);
  auto bob = TestClient::Hello(server.port, "Bob", "id-bob", 2);

  ann->Send("CreateGame", protocol::CreateGame{"", 0});
  auto st = lobbyState(*ann);
  EXPECT_EQ(st.GameName, "Ann");  // the creator's name when none is given
  // A MaxPlayers of 0 asks for the default, which is PaletteSize.
  EXPECT_EQ(st.MaxPlayers, 6);
  EXPECT_TRUE(st.YouAreCreator);
  ASSERT_EQ(st.Players.size(), 1u);
  EXPECT_EQ(st.Players[0].Color, 2);  // the preferred colour, as an index

  bob->Send("JoinGame", protocol::JoinGame{st.GameID});
  auto bobView = lobbyState(*bob);
  EXPECT_FALSE(bobView.YouAreCreator);
  ASSERT_EQ(bobView.Players.size(), 2u);
  EXPECT_NE(bobView.Players[1].Color, 2);  // taken by Ann, so another one
  // Ann is told of the join too; reading it here keeps her queue level with Bob's for the colour
  // checks below.
  EXPECT_EQ(lobbyState(*ann).Players.size(), 2u);

  // Colours go up as index + 1; one already taken is refused.
  bob->Send("SetColor", protocol::SetColor{3});
  // 3 stands for index 2, which is Ann's.
  EXPECT_EQ(bob->ExpectError(), "bad_request");
  bob->Send("SetColor", protocol::SetColor{5});
  // 5 went up and index 4 comes back, to Bob and to Ann alike.
  EXPECT_EQ(lobbyState(*bob).Players[1].Color, 4);
  EXPECT_EQ(lobbyState(*ann).Players[1].Color, 4);
  // 7 would be index 6, one past the last of the six colours.
  bob->Send("SetColor", protocol::SetColor{7});
  EXPECT_EQ(bob->ExpectError(), "bad_request");

  // Bob is in the room, so he is refused for not being the creator; the same StartGame after he
  // has left gives not_in_lobby.
  bob->Send("StartGame");
  EXPECT_EQ(bob->ExpectError(), "not_creator");
  bob->Send("DeleteGame", protocol::DeleteGame{st.GameID});
  EXPECT_EQ(bob->ExpectError(), "not_creator");

  bob->Send("LeaveGame");
  EXPECT_EQ(lobbyState(*ann).Players.size(), 1u);
  bob->Send("LeaveGame");
  EXPECT_EQ(bob->ExpectError(), "not_in_lobby");
  bob->Send("SetColor", protocol::SetColor{1});
  EXPECT_EQ(bob->ExpectError(), "not_in_lobby");
  bob->Send("StartGame");
  EXPECT_EQ(bob->ExpectError(), "not_in_lobby");
  bob->Send("JoinGame", protocol::JoinGame{"g-nonexistent"});
  EXPECT_EQ(bob->ExpectError(), "game_not_found");
  // An unknown id is reported as such, before any question of who created the game.
  bob->Send("DeleteGame", protocol::DeleteGame{"g-nonexistent"});
  EXPECT_EQ(bob->ExpectError(), "game_not_found");

  // Deleting sends the others in the room back with game_not_found.
  bob->Send("JoinGame", protocol::JoinGame{st.GameID});
  // Waits until Bob is in the room again, so that the deletion finds him there.
  lobbyState(*bob);
  ann->Send("DeleteGame", protocol::DeleteGame{st.GameID});
  // Bob's second join left a LobbyState unread in Ann's queue; Expect passes over it on the way to
  // the list.
  EXPECT_TRUE(ann->ExpectPayload<protocol::LobbyList>("LobbyList").Games.empty());
  EXPECT_EQ(bob->ExpectError(), "game_not_found");
}

TEST(Lobby, FullGameIsRefused) {
  RunningServer server;
  auto ann = TestClient::Hello(server.port, "Ann", "id-ann");
  auto bob = TestClient::Hello(server.port, "Bob", "id-bob");
  // The creator takes a seat, so a game for one is full from the start.
  ann->Send("CreateGame", protocol::CreateGame{"Duel", 1});
  auto st = lobbyState(*ann);
  EXPECT_EQ(st.MaxPlayers, 1);
  bob->Send("JoinGame", protocol::JoinGame{st.GameID});
  EXPECT_EQ(bob->ExpectError(), "game_full");
  // One more than PaletteSize, the most players a game can have.
  bob->Send("CreateGame", protocol::CreateGame{"Crowd", 7});
  EXPECT_EQ(bob->ExpectError(), "bad_request");
}

TEST(Lobby, StartTakeoverReturnAndSecrecy) {
  RunningServer server;
  auto ann = TestClient::Hello(server.port, "Ann", "secret-ann");
  auto bob = TestClient::Hello(server.port, "Bob", "secret-bob");
  ann->Send("CreateGame", protocol::CreateGame{"Valley", 4});
  auto st = lobbyState(*ann);
  bob->Send("JoinGame", protocol::JoinGame{st.GameID});
  lobbyState(*bob);
  lobbyState(*ann);
  ann->Send("StartGame");

  auto annSnap = ann->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot");
  auto bobSnap = bob->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot");
  EXPECT_FALSE(annSnap.YouID.empty());
  // Both play the same world, but each snapshot names its own receiver.
  EXPECT_NE(annSnap.YouID, bobSnap.YouID);
  EXPECT_EQ(annSnap.TickHz, 10);
  EXPECT_EQ(annSnap.GameName, "Valley");
  ASSERT_EQ(annSnap.Players.size(), 4u);  // two empty seats became bots
  int bots = 0;
  // Each bool adds 0 or 1, so the sum is the number of bots.
  for (const auto& p : annSnap.Players) bots += p.IsBot;
  EXPECT_EQ(bots, 2);
  // A hexagon of radius R holds 3R(R+1)+1 tiles: 7 for R = 1, 19 for R = 2.
  EXPECT_EQ(annSnap.Tiles.size(),
            static_cast<size_t>(3 * annSnap.MapRadius * (annSnap.MapRadius + 1) + 1));
  // Every player has a headquarters in its own territory.
  for (const auto& p : annSnap.Players) {
    View v(annSnap);
    bool found = false;
    for (const auto& b : annSnap.Buildings)
      if (b.OwnerID == p.ID && b.Type == types::BuildingHeadquarters) found = true;
    EXPECT_TRUE(found) << p.ID;
    EXPECT_FALSE(annSnap.Territory[p.ID].empty());
  }

  // Deltas follow at the tick rate.
  auto d1 = ann->ExpectPayload<protocol::StateDelta>("StateDelta");
  auto d2 = ann->ExpectPayload<protocol::StateDelta>("StateDelta");
  // Asks for a later tick, not for the very next one.
  EXPECT_GT(d2.Tick, d1.Tick);

  // A newcomer is offered the bots and takes one over.
  auto cid = TestClient::Hello(server.port, "Cid", "secret-cid");
  cid->Send("ListGames");
  auto list = cid->ExpectPayload<protocol::LobbyList>("LobbyList");
  ASSERT_EQ(list.Games.size(), 1u);
  EXPECT_TRUE(list.Games[0].Running);
  EXPECT_EQ(list.Games[0].Bots, 2);
  cid->Send("JoinGame", protocol::JoinGame{st.GameID});
  auto offer = cid->ExpectPayload<protocol::TakeoverOptions>("TakeoverOptions");
  ASSERT_EQ(offer.Bots.size(), 2u);
  // Ann's player id exists in the game, but a person holds that seat. The refusal leaves the offer
  // open, so the next TakeOver succeeds without joining again.
  cid->Send("TakeOver", protocol::TakeOver{annSnap.YouID});  // not a bot
  EXPECT_EQ(cid->ExpectError(), "bad_request");
  cid->Send("TakeOver", protocol::TakeOver{offer.Bots[0].PlayerID});
  auto cidSnap = cid->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot");
  // The seat keeps its player id; what changes is who plays it, as the name and the bot flag show
  // below.
  EXPECT_EQ(cidSnap.YouID, offer.Bots[0].PlayerID);
  for (const auto& p : cidSnap.Players)
    if (p.ID == cidSnap.YouID) {
      EXPECT_FALSE(p.IsBot);
      EXPECT_EQ(p.Name, "Cid");
    }

  // Bob leaves and comes back on a new connection: same seat.
  bob->Send("LeaveGame");
  // Drops the old connection first, so this tests a return to the seat and not the replacing of a
  // live session. The seat is found again by the installation id, which the new Hello repeats.
  bob.reset();
  auto bob2 = TestClient::Hello(server.port, "Bob", "secret-bob");
  bob2->Send("JoinGame", protocol::JoinGame{st.GameID});
  EXPECT_EQ(bob2->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot").YouID, bobSnap.YouID);

  // Pause reaches everyone in the game; someone outside cannot pause.
  ann->Send("Pause");
  EXPECT_TRUE(ann->ExpectPayload<protocol::PauseState>("PauseState").Paused);
  EXPECT_TRUE(cid->ExpectPayload<protocol::PauseState>("PauseState").Paused);
  EXPECT_TRUE(bob2->ExpectPayload<protocol::PauseState>("PauseState").Paused);
  // The same message toggles, so a second one resumes the game.
  ann->Send("Pause");
  EXPECT_FALSE(bob2->ExpectPayload<protocol::PauseState>("PauseState").Paused);
  // Dan is greeted but has joined no game, so there is nothing for him to pause.
  auto dan = TestClient::Hello(server.port, "Dan", "secret-dan");
  dan->Send("Pause");
  EXPECT_EQ(dan->ExpectError(), "not_in_lobby");

  // No one ever saw anybody's installation id, not even their own.
  for (auto* c : {ann.get(), bob2.get(), cid.get(), dan.get()})
    for (const auto& text : c->Seen())
      for (const char* secret : {"secret-ann", "secret-bob", "secret-cid", "secret-dan"})
        EXPECT_EQ(text.find(secret), std::string::npos);
}

TEST(Lobby, ASecondConnectionOfAnInstallationEndsTheFirstCleanly) {
  RunningServer server;
  auto first = TestClient::Hello(server.port, "Ann", "id-ann");
  // With a single seat there are no bots to take over, so joining again can lead nowhere but to
  // Ann's own seat.
  first->Send("CreateGame", protocol::CreateGame{"Solo", 1});
  const std::string game = lobbyState(*first).GameID;
  first->Send("StartGame");
  const std::string you = first->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot").YouID;

  auto second = TestClient::Hello(server.port, "Ann", "id-ann");
  // The game is running, so deltas may be queued ahead of the error; Expect passes over them.
  EXPECT_EQ(first->ExpectError(), "session_replaced");
  // Told why, then a close handshake rather than a dropped socket.
  EXPECT_TRUE(first->ClosedWithin(std::chrono::seconds(10)));
  // How the connection ended is asked after ClosedWithin has seen it end.
  EXPECT_TRUE(first->EndedBy().CloseHandshake) << first->EndedBy().Why;
  EXPECT_EQ(first->EndedBy().CloseCode, testing::kNormalClose);

  // The new connection plays on in the same seat.
  second->Send("JoinGame", protocol::JoinGame{game});
  EXPECT_EQ(second->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot").YouID, you);
  // A delta after the snapshot shows that the new connection is being fed by the running game, not
  // just greeted with its state.
  second->ExpectPayload<protocol::StateDelta>("StateDelta");
}

TEST(Commands, PlacementRoadsAndPriority) {
  RunningServer server;
  auto ann = TestClient::Hello(server.port, "Ann", "id-ann");
  ann->Send("CreateGame", protocol::CreateGame{"", 2});
  lobbyState(*ann);
  ann->Send("StartGame");
  // This view is taken once and does not follow the deltas, so what the test builds later must be
  // entered in it by hand.
  View v(ann->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot"));

  // Outside the own territory, on a foreign hex.
  ann->Send("PlaceBuilding",
            protocol::PlaceBuilding{types::BuildingType("SmallHouse"), v.foreignBuildable()});
  EXPECT_EQ(ann->ExpectError(), "invalid_placement");
  // On the headquarters.
  ann->Send("PlaceBuilding",
            protocol::PlaceBuilding{types::BuildingType("SmallHouse"), v.snap.Buildings[0].Hex});
  EXPECT_EQ(ann->ExpectError(), "invalid_placement");
  // The Schloss fits but costs more planks than the stock holds.
  ann->Send("PlaceBuilding",
            protocol::PlaceBuilding{types::BuildingType("Schloss"), v.spotFor("Schloss")});
  // spotFor has already ruled out a bad place, which leaves the cost as the reason to refuse.
  EXPECT_EQ(ann->ExpectError(), "insufficient_resources");
  // Mines need a Schloss first.
  ann->Send("PlaceBuilding",
            protocol::PlaceBuilding{types::BuildingType("Mine"), v.snap.Deposits.at(0).Hex});
  EXPECT_EQ(ann->ExpectError(), "invalid_placement");

  // Kept for the rest of the test: the second placement, the priority and the final demolition all
  // address the site by this hex.
  Hex spot = v.spotFor("SmallHouse");
  ann->Send("PlaceBuilding", protocol::PlaceBuilding{types::BuildingType("SmallHouse"), spot});
  std::string siteId;
  // A command that is accepted gets no reply of its own; its effect shows in a later delta. How
  // many ticks that takes is left open, so the loop reads until the site appears.
  while (siteId.empty()) {
    auto d = ann->ExpectPayload<protocol::StateDelta>("StateDelta");
    for (const auto& b : d.Buildings)
      if (b.Hex == spot && b.OwnerID == v.snap.YouID) {
        // The id is known from here on and identifies the site in later deltas. The first delta to
        // show it must have it unbuilt.
        siteId = b.ID;
        EXPECT_EQ(b.Construction, 0);
      }
  }
  // The same place again is taken now.
  ann->Send("PlaceBuilding", protocol::PlaceBuilding{types::BuildingType("SmallHouse"), spot});
  EXPECT_EQ(ann->ExpectError(), "invalid_placement");

  // Priority toggles on the own site.
  ann->Send("SetPriority", protocol::SetPriority{spot});
  bool prioritised = false;
  while (!prioritised) {
    auto d = ann->ExpectPayload<protocol::StateDelta>("StateDelta");
    // The comparison and the && bind tighter than |=, so other buildings with priority do not
    // count.
    for (const auto& b : d.Buildings) prioritised |= b.ID == siteId && b.Priority;
  }

  // Roads: a gap, a foreign tile, a single tile; then a good one.
  Hex a = v.spotFor("SmallHouse");
  // The site was placed after the snapshot, so without this free() would still offer its tile for
  // a road.
  v.covered.insert(spot);
  Hex b;
  bool found = false;
  // Looks for two adjacent free tiles of the own territory. The inner loop ends through found, the
  // outer one through the break.
  for (Hex cand : v.snap.Territory[v.snap.YouID]) {
    if (!v.free(cand) || cand == spot) continue;
    for (int d = 0; d < 6 && !found; ++d)
      if (v.free(cand.Neighbor(d)) && cand.Neighbor(d) != spot) {
        a = cand;
        b = cand.Neighbor(d);
        found = true;
      }
    if (found) break;
  }
  ASSERT_TRUE(found);
  // Three steps apart along one axis, so the two tiles are not neighbours.
  ann->Send("BuildRoad", protocol::BuildRoad{{a, a.Add({3, 0})}});
  EXPECT_EQ(ann->ExpectError(), "invalid_road");
  ann->Send("BuildRoad", protocol::BuildRoad{{a}});
  EXPECT_EQ(ann->ExpectError(), "invalid_road");
  // The two tiles do touch, so the road is refused for where it lies and not for a gap.
  Hex foreign = v.foreignBuildable();
  ann->Send("BuildRoad", protocol::BuildRoad{{foreign, foreign.Neighbor(0)}});
  EXPECT_EQ(ann->ExpectError(), "invalid_road");
  ann->Send("BuildRoad", protocol::BuildRoad{{a, b}});
  bool laid = false;
  while (!laid) {
    auto d = ann->ExpectPayload<protocol::StateDelta>("StateDelta");
    // Roads are keyed by player, and a delta may carry no entry for Ann; find tells that apart
    // from an entry with no roads.
    auto it = d.Roads.find(v.snap.YouID);
    if (it != d.Roads.end() && it->second.size() == 1)
      laid = it->second[0] == std::vector<Hex>{a, b};
  }
  // Demolishing the road, then the site.
  ann->Send("Demolish", protocol::Demolish{b});
  bool gone = false;
  while (!gone) {
    auto d = ann->ExpectPayload<protocol::StateDelta>("StateDelta");
    auto it = d.Roads.find(v.snap.YouID);
    // The entry must be there and be empty. A delta without one says nothing about her roads, so
    // it does not end the wait.
    gone = it != d.Roads.end() && it->second.empty();
  }
  ann->Send("Demolish", protocol::Demolish{v.snap.Buildings[0].Hex});  // the headquarters
  EXPECT_EQ(ann->ExpectError(), "bad_request");
  ann->Send("Demolish", protocol::Demolish{spot});
  bool removed = false;
  while (!removed) {
    auto d = ann->ExpectPayload<protocol::StateDelta>("StateDelta");
    // A building that goes is reported by id in a list of its own, not by its absence from
    // Buildings.
    for (const auto& id : d.RemovedBuildings) removed |= id == siteId;
  }
}

TEST(Saves, RestartResumesAndDeleteRemovesTheSave) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir =
      std::filesystem::temp_directory_path() / ("kolta-save-test-" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left, since an old save would add
  // games to the counts below.
  std::filesystem::remove_all(dir);
  ServerOptions options;
  // Each RunningServer takes a copy of the options, so all three open the same database.
  options.DataDir = dir.string();
  std::string kept, dropped, you;
  int64_t tick = 0;
  Hex spot;
  {
    RunningServer server(options);
    auto ann = TestClient::Hello(server.port, "Ann", "id-ann");
    ann->Send("CreateGame", protocol::CreateGame{"Kept", 2});
    kept = lobbyState(*ann).GameID;
    ann->Send("StartGame");
    View v(ann->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot"));
    you = v.snap.YouID;
    spot = v.spotFor("SmallHouse");
    ann->Send("PlaceBuilding", protocol::PlaceBuilding{types::BuildingType("SmallHouse"), spot});
    // 0 means the site has not been seen yet; the loop ends with the tick of the first delta that
    // shows it.
    while (tick == 0) {
      auto d = ann->ExpectPayload<protocol::StateDelta>("StateDelta");
      for (const auto& b : d.Buildings)
        if (b.Hex == spot) tick = d.Tick;
    }
    auto bob = TestClient::Hello(server.port, "Bob", "id-bob");
    bob->Send("CreateGame", protocol::CreateGame{"Dropped", 3});
    dropped = lobbyState(*bob).GameID;
    // Called while both clients are still connected. They are declared after the server and would
    // otherwise be destroyed before its destructor stops it.
    server.Shutdown();  // saves on the way out
  }
  {
    RunningServer server(options);
    auto ann = TestClient::Hello(server.port, "Ann", "id-ann");
    ann->Send("ListGames");
    auto list = ann->ExpectPayload<protocol::LobbyList>("LobbyList");
    // The second game was never started, so this also shows that waiting rooms are saved.
    ASSERT_EQ(list.Games.size(), 2u);
    ann->Send("JoinGame", protocol::JoinGame{kept});
    auto snap = ann->ExpectPayload<protocol::WorldSnapshot>("StateSnapshot");
    EXPECT_EQ(snap.YouID, you);
    // The game may have ticked on between that delta and the shutdown, so the saved tick can be
    // later but not earlier.
    EXPECT_GE(snap.Tick, tick);
    bool site = false;
    for (const auto& b : snap.Buildings) site |= b.Hex == spot && b.Type == "SmallHouse";
    EXPECT_TRUE(site);
    // The clock runs on from the saved tick.
    EXPECT_GT(ann->ExpectPayload<protocol::StateDelta>("StateDelta").Tick, snap.Tick);

    auto bob = TestClient::Hello(server.port, "Bob", "id-bob");
    // Deleting is the creator's right, so this also needs Bob to be known as the creator after the
    // restart.
    bob->Send("DeleteGame", protocol::DeleteGame{dropped});
    EXPECT_EQ(bob->ExpectPayload<protocol::LobbyList>("LobbyList").Games.size(), 1u);
  }
  {
    // A third start shows that the deletion reached the database and not just the second server's
    // memory.
    RunningServer server(options);
    auto cid = TestClient::Hello(server.port, "Cid", "id-cid");
    cid->Send("ListGames");
    auto list = cid->ExpectPayload<protocol::LobbyList>("LobbyList");
    ASSERT_EQ(list.Games.size(), 1u);
    EXPECT_EQ(list.Games[0].GameID, kept);
  }
  // By now each server has gone out of scope, so none still has the database open.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace server
