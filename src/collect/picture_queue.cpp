/*
 * Keeps the picture requests of an item in the order the steps take them and starts their
 * transfers ahead of need. add() and addNext() only queue, while startWaiting() and take() start
 * transfers. Taken entries stay in the vector and m_next moves past them. No lock guards this
 * state, so calls must not overlap.
 */
#include "collect/picture_queue.hpp"

namespace jhc {

PictureQueue::~PictureQueue() {
  for (const auto& entry : m_entries)
    if (entry->pending) entry->pending->wait();
}

void PictureQueue::add(const std::vector<PictureRequest>& requests) {
  for (const PictureRequest& request : requests)
    if (!request.address.empty()) m_entries.push_back(std::make_unique<Entry>(Entry{request, nullptr}));
}

void PictureQueue::addNext(const std::vector<PictureRequest>& requests) {
  std::vector<std::unique_ptr<Entry>> entries;
  for (const PictureRequest& request : requests)
    if (!request.address.empty()) entries.push_back(std::make_unique<Entry>(Entry{request, nullptr}));
  // With A taken and B, C waiting, adding X, Y gives A, X, Y, B, C, even when B is already under
  // way.
  m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(m_next), std::make_move_iterator(entries.begin()),
                   std::make_move_iterator(entries.end()));
}

void PictureQueue::start(Entry& entry) {
  NetworkRequest request;
  request.via = entry.request.via == PictureRequest::Via::HttpObject ? NetworkRequest::Via::HttpObject
                                                                     : NetworkRequest::Via::Download;
  request.address = entry.request.address;
  request.kind = AnswerKind::Picture;
  entry.pending = PendingTransfer::Start(m_network, request);
}

std::size_t PictureQueue::underWay() const {
  std::size_t count = 0;
  for (std::size_t i = m_next; i < m_entries.size(); ++i)
    if (m_entries[i]->pending && !m_entries[i]->pending->done()) ++count;
  return count;
}

void PictureQueue::startWaiting() {
  std::size_t running = underWay();
  // The count is taken once, so a place freed during the loop is filled only by the next call.
  for (std::size_t i = m_next; i < m_entries.size() && running < m_atOnce; ++i)
    if (!m_entries[i]->pending) {
      start(*m_entries[i]);
      ++running;
    }
}

std::optional<TransferOutcome> PictureQueue::take(const PictureRequest& request) {
  // Only the head is compared, and a mismatch leaves the queue as it was.
  if (m_next >= m_entries.size() || !(m_entries[m_next]->request == request)) return std::nullopt;
  Entry& entry = *m_entries[m_next];
  // The one asked for goes out now even when the window is full of later ones.
  if (!entry.pending) start(entry);
  // Runs before m_next moves on, so the picture about to be waited for still counts in the window.
  startWaiting();
  ++m_next;
  return entry.pending->take();
}

}  // namespace jhc
