#pragma once
// The memory the answers of the transfers under way may hold at once, over
// the whole process. Each transfer's body is capped on its own, but twenty
// transfers at their caps would hold twenty caps; the budget makes a body
// that wants more wait (its transfer paused) until others give theirs back.
//
// The oldest holder (the "lead") may always grow, up to its own cap, so the
// transfers never all wait on one another; the others share what is left
// beside a room kept for the lead. Held bytes thus stay under
// total - leadRoom + the lead's cap, which is total while no cap is over
// leadRoom. Thread-safe; the loop thread alone calls it in practice.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace jhc {

class AnswerBudget {
 public:
  AnswerBudget(std::size_t total, std::size_t leadRoom);
  AnswerBudget(const AnswerBudget&) = delete;
  AnswerBudget& operator=(const AnswerBudget&) = delete;

  // 64 MiB for the process, 33 MiB of it kept for the lead.
  static AnswerBudget& Process();

  // Asks for `bytes` more for `holder`; false when they must wait. A holder
  // that took nothing yet joins the queue of holders at its first grant.
  bool take(const void* holder, std::size_t bytes);
  // Gives back `bytes` of what the holder has (a buffer it let go).
  void giveBack(const void* holder, std::size_t bytes);
  // Gives back everything the holder has.
  void release(const void* holder);

  std::size_t held() const;
  std::size_t peak() const;
  // Counts the give-backs: a body that waits tries again once it moved.
  std::uint64_t generation() const;

 private:
  const std::size_t m_total;
  const std::size_t m_leadRoom;
  mutable std::mutex m_mutex;
  std::unordered_map<const void*, std::size_t> m_held;
  std::deque<const void*> m_order;  // holders, oldest first
  std::size_t m_sum = 0;
  std::size_t m_peak = 0;
  std::uint64_t m_generation = 0;
};

}  // namespace jhc
