#pragma once
// The picture downloads of one item, sent ahead of the pipeline as soon as
// their addresses are known, a window of them under way at once, and handed
// out in the pipeline's order: only the request the steps ask for next is
// taken from the queue, so the steps write their lines, name their files and
// build their cells as they would one picture after another. Pictures start
// only when the caller says so behind a check point (startWaiting, and each
// take), so a pause holds the pictures not yet started and a stop starts
// none; the run's stop cancels those under way with every other transfer.
// A picture that has come in leaves the window at once, so a retry the
// steps send themselves never holds the others back.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collect/collect_network.hpp"
#include "collect/pending_transfer.hpp"

namespace jhc {

// One picture's first try, as the steps ask for it.
struct PictureRequest {
  enum class Via { Download, HttpObject };
  Via via = Via::Download;
  std::string address;
  bool operator==(const PictureRequest&) const = default;
};

// How many of an item's pictures are under way at once: an item of up to
// nine pictures needs two rounds of them.
inline constexpr std::size_t kPicturesAtOnce = 5;

class PictureQueue {
 public:
  explicit PictureQueue(CollectNetwork& network, std::size_t atOnce = kPicturesAtOnce)
      : m_network(network), m_atOnce(atOnce == 0 ? 1 : atOnce) {}
  // Waits for the transfers still under way (a run's stop ends them early).
  ~PictureQueue();
  PictureQueue(const PictureQueue&) = delete;
  PictureQueue& operator=(const PictureQueue&) = delete;

  // After every request queued so far.
  void add(const std::vector<PictureRequest>& requests);
  // Before the requests not yet taken (a pass whose addresses became known
  // only now, taken before those queued after it).
  void addNext(const std::vector<PictureRequest>& requests);

  // Starts requests not yet started, in the steps' order, while fewer than
  // the window are under way. Only behind a check point.
  void startWaiting();

  // When the request is the one the queue holds next: starts it (and those
  // after it, as startWaiting), waits for it and gives its outcome. Nothing
  // otherwise (a retry, or a request the queue does not hold): the caller
  // sends it itself.
  std::optional<TransferOutcome> take(const PictureRequest& request);

  // Requests queued and not yet taken.
  std::size_t waiting() const { return m_entries.size() - m_next; }
  // Requests started whose answer has not come.
  std::size_t underWay() const;

 private:
  struct Entry {
    PictureRequest request;
    std::shared_ptr<PendingTransfer> pending;  // null until started
  };
  void start(Entry& entry);

  CollectNetwork& m_network;
  std::size_t m_atOnce;
  std::vector<std::unique_ptr<Entry>> m_entries;
  std::size_t m_next = 0;  // entries before it are taken, in order
};

}  // namespace jhc
