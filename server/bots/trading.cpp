// Trade for a bot: it pays back what partners sent it, in the goods the
// partner has least of, and offers what it has plenty of to players who lack
// it. Everything goes through its trading post like a person's trade.

#include <algorithm>

#include "server/bots/view.h"
#include "server/world/economy.h"

namespace server::bots {
namespace {

namespace t = types;

// Units per trade a bot sets up at once.
constexpr int32_t MostPerTrade = 8;
constexpr int32_t OfferUnits = 4;
// A player with less than this of a good lacks it.
constexpr int32_t Lacking = 10;

// Goods the bot can spare: what is left after keeping a reserve for
// building (wood, planks, stone) or for eating.
int32_t spare(const View& v, const t::ResourceType& good) {
  int32_t reserve = 10;
  if (good == t::ResourceWood || good == t::ResourcePlanks || good == t::ResourceStone)
    reserve = 40;
  return AmountOf(v.me->Avail, good) - reserve;
}

// Of the goods the bot can spare, the one `partner` has least of.
std::optional<size_t> giftFor(const View& v, const protocol::Player& partner) {
  std::optional<size_t> best;
  int32_t least = 0;
  const auto& all = t::AllResources();
  for (size_t i = 0; i < all.size(); ++i) {
    if (spare(v, all[i]) <= 0) continue;
    int32_t theirs = AmountOf(partner.Stock, all[i]);
    if (!best || theirs < least) {
      best = i;
      least = theirs;
    }
  }
  return best;
}

bool configure(World& w, const View& v, const protocol::Building& post, const std::string& partner,
               size_t good, int32_t units) {
  protocol::ConfigureTrade cmd;
  cmd.Hex = post.Hex;
  cmd.Target = partner;
  cmd.Send[good] = std::min(units, spare(v, t::AllResources()[good]));
  return cmd.Send[good] > 0 && Send(w, v.id, cmd);
}

}  // namespace

std::string TradeOnce(World& w, const View& v, bool offer) {
  const protocol::Building* post = nullptr;
  for (const protocol::Building* b : v.mine)
    if (b->Type == t::BuildingTradingPost && b->Done()) post = b;
  if (!post) return {};
  // One order at a time: the last one is still being sent.
  if (std::any_of(post->TradeSend.begin(), post->TradeSend.end(), [](int32_t n) { return n > 0; }))
    return {};
  const Tally& tally = w.Tallies[v.id];
  for (const auto& [partnerId, received] : tally.ReceivedFrom) {
    auto sent = tally.SentTo.find(partnerId);
    int32_t owed = received - (sent == tally.SentTo.end() ? 0 : sent->second);
    const protocol::Player* partner = w.FindPlayer(partnerId);
    if (owed <= 0 || !partner) continue;
    if (auto good = giftFor(v, *partner);
        good && configure(w, v, *post, partnerId, *good, std::min(owed, MostPerTrade)))
      return "trade";
  }
  if (!offer) return {};
  for (const auto& partner : w.Players) {
    if (partner.ID == v.id) continue;
    auto good = giftFor(v, partner);
    if (!good || AmountOf(partner.Stock, t::AllResources()[*good]) >= Lacking) continue;
    if (configure(w, v, *post, partner.ID, *good, OfferUnits)) return "trade";
  }
  return {};
}

}  // namespace server::bots
