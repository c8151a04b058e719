#include "collect/picture_queue.hpp"

#include <system_error>

namespace jhc {

PictureQueue::~PictureQueue() {
  for (const auto& entry : m_entries)
    if (entry->thread.joinable()) entry->thread.join();
}

void PictureQueue::add(const std::vector<PictureRequest>& requests) {
  for (const PictureRequest& request : requests)
    if (!request.address.empty()) m_entries.push_back(std::make_unique<Entry>(Entry{request, {}, {}, false}));
}

void PictureQueue::addNext(const std::vector<PictureRequest>& requests) {
  std::vector<std::unique_ptr<Entry>> entries;
  for (const PictureRequest& request : requests)
    if (!request.address.empty()) entries.push_back(std::make_unique<Entry>(Entry{request, {}, {}, false}));
  m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(m_next), std::make_move_iterator(entries.begin()),
                   std::make_move_iterator(entries.end()));
}

void PictureQueue::start(Entry& entry) {
  entry.started = true;
  Entry* e = &entry;
  // The thread writes only its own entry's outcome; join() hands it over.
  // Without a thread the entry is sent by the step itself when it is taken.
  try {
    e->thread = std::thread([this, e] {
      try {
        e->outcome = e->request.via == PictureRequest::Via::HttpObject
                         ? m_network.httpObject(e->request.address)
                         : m_network.download(e->request.address, {}, {}, AnswerKind::Picture);
      } catch (...) {
        e->outcome = TransferOutcome::Failure(TransferFailure::Network);
      }
    });
  } catch (const std::system_error&) {
  }
}

std::optional<TransferOutcome> PictureQueue::take(const PictureRequest& request) {
  if (m_next >= m_entries.size() || !(m_entries[m_next]->request == request)) return std::nullopt;
  std::size_t underWay = 0;
  for (std::size_t i = m_next; i < m_entries.size(); ++i)
    if (m_entries[i]->started) ++underWay;
  for (std::size_t i = m_next; i < m_entries.size() && underWay < m_atOnce; ++i)
    if (!m_entries[i]->started) {
      start(*m_entries[i]);
      ++underWay;
    }
  Entry& entry = *m_entries[m_next++];
  if (!entry.thread.joinable()) return std::nullopt;
  entry.thread.join();
  return std::move(entry.outcome);
}

}  // namespace jhc
