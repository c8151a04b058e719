#include "net/answer_budget.hpp"

#include <algorithm>

#include "io/read_limits.hpp"

namespace jhc {

AnswerBudget::AnswerBudget(std::size_t total, std::size_t leadRoom)
    : m_total(total), m_leadRoom(std::min(leadRoom, total)) {}

AnswerBudget& AnswerBudget::Process() {
  // The lead's room: the largest cap (pictures, 32 MiB) and the last
  // doubled buffer (1 MiB) its body is copied from on the way there.
  static AnswerBudget budget(64 * kMebibyte, 33 * kMebibyte);
  return budget;
}

bool AnswerBudget::take(const void* holder, std::size_t bytes) {
  std::lock_guard lock(m_mutex);
  auto it = m_held.find(holder);
  // The first holder leads: it may always grow, up to its own cap.
  const bool lead = m_order.empty() || m_order.front() == holder;
  if (!lead) {
    // The others share what is left beside the room kept for the lead.
    const std::size_t others = m_sum - m_held[m_order.front()];
    if (others + bytes > m_total - m_leadRoom) return false;
  }
  if (it == m_held.end()) {
    it = m_held.emplace(holder, 0).first;
    m_order.push_back(holder);
  }
  it->second += bytes;
  m_sum += bytes;
  m_peak = std::max(m_peak, m_sum);
  return true;
}

void AnswerBudget::giveBack(const void* holder, std::size_t bytes) {
  std::lock_guard lock(m_mutex);
  const auto it = m_held.find(holder);
  if (it == m_held.end()) return;
  bytes = std::min(bytes, it->second);
  it->second -= bytes;
  m_sum -= bytes;
  ++m_generation;
}

void AnswerBudget::release(const void* holder) {
  std::lock_guard lock(m_mutex);
  const auto it = m_held.find(holder);
  if (it == m_held.end()) return;
  m_sum -= it->second;
  m_held.erase(it);
  m_order.erase(std::find(m_order.begin(), m_order.end(), holder));
  ++m_generation;
}

std::size_t AnswerBudget::held() const {
  std::lock_guard lock(m_mutex);
  return m_sum;
}

std::size_t AnswerBudget::peak() const {
  std::lock_guard lock(m_mutex);
  return m_peak;
}

std::uint64_t AnswerBudget::generation() const {
  std::lock_guard lock(m_mutex);
  return m_generation;
}

}  // namespace jhc
