#pragma once
// The category definitions kept on disk, one file per category in the data
// folder, never refreshed. Only an answer that parses as category definitions
// is kept, and a file that does not parse counts as not cached, so one bad
// answer cannot spoil every later run. Writes go through a temporary file, so
// two workers caching the same category never leave half a file behind.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/thread_annotations.hpp"

namespace jhc {

class PendingTransfer;

class CategoryPropsCache {
 public:
  explicit CategoryPropsCache(std::filesystem::path dataFolder);

  // Only an all-digits id names a file; anything else (empty included) is not
  // cached, so a scraped id can never point outside the data folder.
  static bool IsCacheableId(std::string_view cid);

  // The file of a category, nothing for an id that is not cacheable.
  std::optional<std::filesystem::path> fileFor(std::string_view cid) const;

  // A JSON object (UTF-8 text) whose "props" and "values" are lists, as the
  // category tool answers; empty lists are a valid answer of an unknown
  // category.
  static bool IsCategoryDefinitions(std::string_view answer);

  // The cached answer; empty when the file is missing, empty or does not
  // parse as category definitions.
  std::string read(std::string_view cid) const;
  // Writes the answer as it came; false (and nothing written) when the id is
  // not cacheable, the answer is not category definitions or the write failed.
  bool write(std::string_view cid, std::string_view answer) const;

  const std::filesystem::path& folder() const { return m_folder; }

  // One request for a category's definitions however many workers need it
  // at once: the fetch under way for the id, or a new one from `start`.
  std::shared_ptr<PendingTransfer> sharedFetch(std::string_view cid,
                                               const std::function<std::shared_ptr<PendingTransfer>()>& start) const
      JHC_EXCLUDES(m_fetchesMutex);

 private:
  std::filesystem::path m_folder;
  mutable Mutex m_fetchesMutex;
  mutable std::map<std::string, std::shared_ptr<PendingTransfer>, std::less<>> m_fetches JHC_GUARDED_BY(m_fetchesMutex);
};

}  // namespace jhc
