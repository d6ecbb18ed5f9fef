/*
 * Fits the caps on connections to the number of files the process may open.
 * FitConnectionsToFileLimit makes the system calls and changes the options; PlanFileLimit only
 * computes. It is asked twice, first for the limit to request and then for the cap under the limit
 * in force.
 */
#include "server/host/file_limit.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "server/base/log.h"

namespace server {

FileLimitPlan PlanFileLimit(FileLimits limits, size_t connections) {
  const uint64_t need = connections + ReservedFiles;
  FileLimitPlan plan{limits.Soft, connections};
  if (limits.Soft >= need) return plan;
  plan.Soft = std::min(need, limits.Hard);
  // With 1024 connections the need is 1088, so a hard limit of 512 gives a cap of 448. Below 64
  // files the unsigned subtraction would wrap and at 64 it would give 0, hence the floor of 1.
  if (plan.Soft < need)
    plan.MaxConnections =
        static_cast<size_t>(plan.Soft > ReservedFiles ? plan.Soft - ReservedFiles : 1);
  return plan;
}

void FitConnectionsToFileLimit(NetOptions& options) {
  rlimit current{};
  if (getrlimit(RLIMIT_NOFILE, &current) != 0) {
    Log(std::string("cannot read the open-file limit: ") + std::strerror(errno));
    return;
  }
  // RLIM_INFINITY is the largest value of its type, so it compares as
  // plenty.
  const FileLimitPlan plan =
      PlanFileLimit({current.rlim_cur, current.rlim_max}, options.MaxConnections);
  uint64_t soft = current.rlim_cur;
  if (plan.Soft != current.rlim_cur) {
    rlimit raised = current;
    raised.rlim_cur = plan.Soft;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
      soft = plan.Soft;
      Log("open-file limit raised from " + std::to_string(current.rlim_cur) + " to " +
          std::to_string(soft));
    } else {
      Log(std::string("cannot raise the open-file limit: ") + std::strerror(errno));
    }
  }
  // Passing soft as the hard limit too rules out a further raise, so after a failed setrlimit the
  // cap is worked out from the old limit.
  const size_t fits = PlanFileLimit({soft, soft}, options.MaxConnections).MaxConnections;
  if (fits < options.MaxConnections) {
    Log("at most " + std::to_string(fits) + " connections instead of " +
        std::to_string(options.MaxConnections) + ": the open-file limit is " +
        std::to_string(soft));
    options.MaxConnections = fits;
    options.MaxConnectionsPerAddress = std::min(options.MaxConnectionsPerAddress, fits);
  }
}

}  // namespace server
