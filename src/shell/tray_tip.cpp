#include "shell/tray_tip.hpp"

#include "text/gbk.hpp"

namespace jhc {

std::string TrayTip(std::string_view title) {
  std::size_t end = 0;
  while (end < title.size()) {
    const std::size_t next = end + GbkCharLength(title, end);
    if (next > kTrayTipBytes) break;
    end = next;
  }
  return std::string(title.substr(0, end));
}

}  // namespace jhc
