#include "text/fs_path.hpp"

#include "text/codepage.hpp"

namespace jhc {

std::filesystem::path GbkToPath(std::string_view gbk) { return std::filesystem::path(GbkToUtf8(gbk)); }

std::string PathToGbk(const std::filesystem::path& path) {
  const std::string s = path.string();
  return Utf8ToGbk(s);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != kPathSeparator) out += kPathSeparator;
  out.append(name);
  return out;
}

}  // namespace jhc
