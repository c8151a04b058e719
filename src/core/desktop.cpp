#include "core/desktop.hpp"

#include <filesystem>
#include <system_error>

#include "text/fs_path.hpp"
#include "text/gbk.hpp"

namespace jhc {

bool IsOpenableAddress(std::string_view address) {
  const std::string lower = AsciiLowerGbk(Trim(address));
  std::string_view rest;
  if (lower.starts_with("http://"))
    rest = std::string_view(lower).substr(7);
  else if (lower.starts_with("https://"))
    rest = std::string_view(lower).substr(8);
  else
    return false;
  if (rest.empty() || rest.front() == '/') return false;
  // Control bytes have no place in an address a browser is given.
  for (unsigned char c : address)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool Desktop::openAddress(const std::string& address) {
  if (!IsOpenableAddress(address)) return false;
  // A single-item row keeps the address as typed, spaces around it included.
  return launchAddress(Trim(address));
}

bool Desktop::openFile(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(GbkToPath(path), ec);
  if (ec) return false;
  if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status)) return false;
  return launchFile(path);
}

}  // namespace jhc
