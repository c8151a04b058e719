#pragma once
// The category definitions kept on disk, one file per category in the data
// folder, never refreshed. Writes go through a temporary file and a rename,
// so two workers caching the same category never leave half a file behind.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace jhc {

class CategoryPropsCache {
 public:
  explicit CategoryPropsCache(std::filesystem::path dataFolder);

  // Only an all-digits id names a file; anything else (empty included) is not
  // cached, so a scraped id can never point outside the data folder.
  static bool IsCacheableId(std::string_view cid);

  // The file of a category, nothing for an id that is not cacheable.
  std::optional<std::filesystem::path> fileFor(std::string_view cid) const;

  // The cached answer; empty when the file is missing or empty.
  std::string read(std::string_view cid) const;
  // Writes the answer as it came, empty included; false when the id is not
  // cacheable or the write failed.
  bool write(std::string_view cid, std::string_view answer) const;

  const std::filesystem::path& folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
};

}  // namespace jhc
