#pragma once
// The faults the sample marketplace plays on purpose: a delay before every
// answer, and stalled, dropped and garbage answers for a share of requests.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace market {

struct Knobs {
  int latencyMs = 0;         // added to every answer
  int linkLatencyMs = 0;     // round trip of a relay in front of every listener (link_relay.hpp)
  double dropShare = 0;      // share of requests whose connection closes mid-answer
  double stallShare = 0;     // share of requests that get no answer until stallSeconds pass
  double garbageShare = 0;   // share of requests answered with random bytes
  double securityShare = 0;  // share of shop result-page reads shown the security check
  double webpShare = 0;      // share of jpeg-kind pictures served as WebP (by address)
  int stallSeconds = 60;     // how long a stalled request is held before its connection closes
  std::string faultMatch;    // faults touch only requests whose target contains this text
  std::uint64_t seed = 1;    // garbage bytes are reproducible
};

// A share applied by count, not by chance: with share s the n-th request is
// hit when floor(n*s) grows, so tests get the same requests hit every run.
class ShareCounter {
 public:
  bool next(double share);

 private:
  std::atomic<std::uint64_t> m_count{0};
};

enum class Fault { None, Stall, Drop, Garbage };

class Faults {
 public:
  explicit Faults(Knobs knobs) : m_knobs(std::move(knobs)) {}

  const Knobs& knobs() const { return m_knobs; }
  // The fault a request gets; counts it toward the shares it is eligible for.
  Fault next(const httplib::Request& req);
  // Waits up to the given time, ending early once stop() is called.
  void pause(std::chrono::milliseconds duration);
  void stop();

  // Holds a stalled request for the stall time, then breaks its answer off.
  void stall(httplib::Response& res);
  // The headers go out, then the connection closes before the body.
  static void drop(httplib::Response& res);
  // Random bytes, the same for the same seed and round.
  void garbage(httplib::Response& res);

 private:
  Knobs m_knobs;
  ShareCounter m_dropCounter, m_stallCounter, m_garbageCounter;
  std::atomic<std::uint64_t> m_garbageRound{0};

  std::mutex m_stopMutex;
  std::condition_variable m_stopCondition;
  bool m_stopping = false;
};

}  // namespace market
