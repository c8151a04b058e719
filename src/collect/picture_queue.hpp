#pragma once
// The picture downloads of one item, sent a few at a time ahead of the
// pipeline once their addresses are known, and handed out in the pipeline's
// order: only the request the steps ask for next is taken from the queue, so
// the steps write their lines, name their files and build their cells as
// they would one picture after another. Nothing is started except while a
// step takes a picture, behind that step's check point, so a pause holds
// the pictures not yet started and a stop starts none; the run's stop
// cancels those under way with every other transfer.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "collect/collect_network.hpp"

namespace jhc {

// One picture's first try, as the steps ask for it.
struct PictureRequest {
  enum class Via { Download, HttpObject };
  Via via = Via::Download;
  std::string address;
  bool operator==(const PictureRequest&) const = default;
};

// How many of an item's pictures are under way at once.
inline constexpr std::size_t kPicturesAtOnce = 4;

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

  // When the request is the one the queue holds next: starts it and those
  // after it up to the limit, waits for it and gives its outcome. Nothing
  // otherwise (a retry, or a request the queue does not hold): the caller
  // sends it itself.
  std::optional<TransferOutcome> take(const PictureRequest& request);

  // Requests queued and not yet taken.
  std::size_t waiting() const { return m_entries.size() - m_next; }

 private:
  struct Entry {
    PictureRequest request;
    TransferOutcome outcome;
    std::thread thread;
    bool started = false;
  };
  void start(Entry& entry);

  CollectNetwork& m_network;
  std::size_t m_atOnce;
  std::vector<std::unique_ptr<Entry>> m_entries;
  std::size_t m_next = 0;  // entries before it are taken, in order
};

}  // namespace jhc
