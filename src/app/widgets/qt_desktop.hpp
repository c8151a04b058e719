#pragma once
// The core's desktop services over Qt: the clipboard and the default
// handler of an address or a local file. The core checks what may be opened
// before either launch is reached.
#include "core/desktop.hpp"

namespace jhc {

class QtDesktop final : public Desktop {
 public:
  void setClipboardText(const std::string& text) override;

 protected:
  bool launchAddress(const std::string& address) override;
  bool launchFile(const std::string& path) override;
};

}  // namespace jhc
