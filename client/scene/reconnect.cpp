#include "client/scene/reconnect.h"

#include <algorithm>
#include <cmath>

#include "client/i18n/i18n.h"

namespace scene {
namespace {

constexpr double kFirstDelay = 0.5;
constexpr double kMaxDelay = 8;

}  // namespace

double RedialDelay(int attempt) {
  double d = kFirstDelay;
  for (int i = 1; i < attempt && d < kMaxDelay; ++i) d *= 2;
  return std::min(d, kMaxDelay);
}

void Reconnect::Start(double now, std::string gameID, std::string reason) {
  step_ = Step::Waiting;
  attempts_ = 0;
  nextAt_ = now + RedialDelay(1);
  gameID_ = std::move(gameID);
  reason_ = std::move(reason);
  lastError_.clear();
}

bool Reconnect::DialDue(double now) {
  if (step_ != Step::Waiting || now < nextAt_) return false;
  step_ = Step::Dialling;
  ++attempts_;
  return true;
}

void Reconnect::Connected() {
  if (step_ == Step::Dialling) step_ = Step::Rejoining;
}

void Reconnect::Failed(double now, std::string why) {
  if (step_ == Step::Idle) return;
  step_ = Step::Waiting;
  // Timed from the failure, not from the dial: a dial that took long to
  // fail does not eat into the wait before the next.
  nextAt_ = now + RedialDelay(attempts_ + 1);
  lastError_ = std::move(why);
}

void Reconnect::Stop() {
  step_ = Step::Idle;
}

double Reconnect::NextIn(double now) const {
  return step_ == Step::Waiting ? std::max(0.0, nextAt_ - now) : 0;
}

std::vector<std::string> BannerLines(const Reconnect& r, double now) {
  std::vector<std::string> lines{i18n::T("reconnect.title")};
  switch (r.Current()) {
    case Reconnect::Step::Idle:
      return {};
    case Reconnect::Step::Waiting:
      // Whole seconds, rounded up, so that the count reaches 1 and never
      // shows 0 before the attempt starts.
      lines.push_back(i18n::T("reconnect.wait", r.Attempts() + 1, int(std::ceil(r.NextIn(now)))));
      break;
    case Reconnect::Step::Dialling:
      lines.push_back(i18n::T("reconnect.dial", r.Attempts()));
      break;
    case Reconnect::Step::Rejoining:
      lines.push_back(i18n::T("reconnect.rejoin", r.Attempts()));
      break;
  }
  if (!r.LastError().empty()) lines.push_back(i18n::T("reconnect.why", r.LastError()));
  return lines;
}

}  // namespace scene
