/*
 * Builds the metrics page as one string and reads the process's own CPU time and memory.
 * FormatMetrics takes figures already gathered and hands them family by family to an Exposition,
 * whose methods append to one buffer, so the order of calls is the order on the page. Gauge,
 * Counter and Histo each write a complete family, while Family followed by Sample calls serves one
 * with several labelled samples. FormatMetrics does not call ReadProcess itself but prints the
 * process figures it is given.
 */
#include "server/host/metrics.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace server {

namespace {

// Writes one metric family at a time: its HELP and TYPE lines, then samples.
class Exposition {
 public:
  // Call this once per name and before that name's samples, since the format allows a metric one
  // HELP and one TYPE line. The help text goes in as it is, so it must stay on one line.
  void Family(const char* name, const char* type, const char* help) {
    out_ += fmt::format("# HELP {} {}\n# TYPE {} {}\n", name, help, name, type);
  }
  // Labels come ready-made with their quotes, and only the braces are added here: state="waiting"
  // with the value 3 ends up as {state="waiting"} 3 after the name.
  void Sample(const char* name, double value, const std::string& labels = {}) {
    out_ += name;
    if (!labels.empty()) out_ += "{" + labels + "}";
    out_ += " " + number(value) + "\n";
  }
  void Gauge(const char* name, const char* help, double value) {
    Family(name, "gauge", help);
    Sample(name, value);
  }
  void Counter(const char* name, const char* help, double value) {
    Family(name, "counter", help);
    Sample(name, value);
  }
  // The format wants each bucket to count everything up to its bound, and Cumulative is written
  // unsummed, so it must already hold such totals, one for each bound. Bounds 0.001 and 0.01 with
  // totals 3 and 5 and a Count of 6 give buckets of 3, 5 and, for +Inf, 6: one reading was above
  // the last bound.
  void Histo(const char* name, const char* help, const Histogram::Reading& r) {
    Family(name, "histogram", help);
    const std::string base = name;
    // The joined name is a temporary that lives until the end of the statement, which is enough
    // because Sample copies it into the page.
    for (size_t i = 0; i < r.Bounds.size(); ++i)
      Sample((base + "_bucket").c_str(), static_cast<double>(r.Cumulative[i]),
             "le=\"" + number(r.Bounds[i]) + "\"");
    Sample((base + "_bucket").c_str(), static_cast<double>(r.Count), "le=\"+Inf\"");
    Sample((base + "_sum").c_str(), r.SumSeconds);
    Sample((base + "_count").c_str(), static_cast<double>(r.Count));
  }

  // Moves the page out rather than copying it, so this has to be the last call on the object.
  std::string Take() { return std::move(out_); }

 private:
  // Integers without a fraction, everything else in the shortest form that
  // reads back the same.
  static std::string number(double v) { return fmt::format("{}", v); }

  std::string out_;
};

}  // namespace

// Each figure is read on its own, and one that cannot be read keeps its 0 without spoiling the
// other.
ProcessFigures ReadProcess() {
  ProcessFigures p;
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) {
    // A timeval splits whole seconds from microseconds: 2 and 500000 make 2.5.
    auto seconds = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    p.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
  // The second field of statm is the resident set in pages.
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    unsigned long long size = 0, resident = 0;
    // The first field is read only to reach the second. Unless both parse, the size stays 0; 1000
    // pages of 4096 bytes would give 4096000.
    if (std::fscanf(f, "%llu %llu", &size, &resident) == 2)
      p.ResidentBytes = resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    std::fclose(f);
  }
  return p;
}

std::string FormatMetrics(const ServerFigures& f) {
  Exposition e;
  e.Gauge("kolta_connections_open", "Open connections, HTTP and WebSocket.",
          static_cast<double>(f.ConnectionsOpen));
  e.Counter("kolta_connections_refused_total",
            "Connections answered 503 because a cap on connections was reached.",
            static_cast<double>(f.Net.Refused));
  // One family with three samples: calling Gauge for each state would repeat the HELP and TYPE
  // lines.
  e.Family("kolta_games", "gauge", "Games by state.");
  e.Sample("kolta_games", static_cast<double>(f.Lobby.Waiting), "state=\"waiting\"");
  e.Sample("kolta_games", static_cast<double>(f.Lobby.Running), "state=\"running\"");
  e.Sample("kolta_games", static_cast<double>(f.Lobby.Sleeping), "state=\"sleeping\"");
  e.Gauge("kolta_players_connected", "Connections whose client has said Hello.",
          static_cast<double>(f.Lobby.Players));
  e.Histo("kolta_tick_duration_seconds",
          "Time the serving thread spends on one server tick, handing every running game to the "
          "tick threads (ticking them itself when there are none); the count is the ticks made.",
          f.Ticks);
  e.Gauge("kolta_tick_threads",
          "Threads the games tick on; 0 when they tick on the serving thread.",
          static_cast<double>(f.Lobby.TickThreads));
  e.Gauge("kolta_games_ticking", "Games whose tick is queued for or running on a tick thread.",
          static_cast<double>(f.Lobby.Ticking));
  e.Gauge("kolta_game_ticks_behind",
          "Ticks that are due but wait for their game's previous tick, over every game; above "
          "0 for long, the tick threads do not keep up.",
          static_cast<double>(f.Lobby.TicksBehind));
  e.Counter("kolta_game_ticks_skipped_total",
            "Ticks given up because their game was a second behind: those games ran slower "
            "than 10 ticks a second.",
            static_cast<double>(f.Lobby.TicksSkipped));
  e.Histo("kolta_game_tick_duration_seconds",
          "Time of one game's tick, bots included, on its tick thread.", f.GameTicks);
  e.Counter("kolta_received_bytes_total", "Message payload bytes received from clients.",
            static_cast<double>(f.Net.BytesIn));
  e.Counter("kolta_sent_bytes_total", "Message payload bytes sent to clients.",
            static_cast<double>(f.Net.BytesOut));
  e.Counter("kolta_messages_dropped_total",
            "Messages never sent: over the size limit or still queued when their connection "
            "ended.",
            static_cast<double>(f.Net.MessagesDropped));
  e.Counter("kolta_clients_dropped_behind_total",
            "Clients disconnected for falling too far behind in reading.",
            static_cast<double>(f.Net.DroppedBehind));
  e.Counter("kolta_reads_delayed_total", "Reads postponed by flood control.",
            static_cast<double>(f.Net.ReadsDelayed));
  e.Histo("kolta_save_duration_seconds", "Time of one batch of saves written to the database.",
          f.Saves);
  e.Counter("kolta_save_failures_total", "Batches of saves that could not be written.",
            static_cast<double>(f.SaveFailures));
  e.Counter("kolta_process_cpu_seconds_total", "User and system CPU time of the server process.",
            f.Process.CpuSeconds);
  e.Gauge("kolta_process_resident_memory_bytes", "Resident memory of the server process.",
          static_cast<double>(f.Process.ResidentBytes));
  return e.Take();
}

}  // namespace server
