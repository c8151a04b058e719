#include "collect/category_props_cache.hpp"

#include <system_error>

#include "text/fs_path.hpp"

namespace jhc {

CategoryPropsCache::CategoryPropsCache(std::filesystem::path dataFolder) : m_folder(std::move(dataFolder)) {}

bool CategoryPropsCache::IsCacheableId(std::string_view cid) {
  if (cid.empty() || cid.size() > 20) return false;
  for (char c : cid)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::filesystem::path> CategoryPropsCache::fileFor(std::string_view cid) const {
  if (!IsCacheableId(cid)) return std::nullopt;
  return m_folder / (std::string(cid) + ".txt");
}

std::string CategoryPropsCache::read(std::string_view cid) const {
  std::string bytes;
  if (auto file = fileFor(cid)) ReadWholeFile(*file, bytes);
  return bytes;
}

bool CategoryPropsCache::write(std::string_view cid, std::string_view answer) const {
  auto file = fileFor(cid);
  if (!file) return false;
  std::error_code ec;
  std::filesystem::create_directories(m_folder, ec);
  return WriteFileAtomically(*file, answer);
}

}  // namespace jhc
