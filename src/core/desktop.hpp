#pragma once
// The desktop services a front end gives the core: the clipboard and the
// shell's "open" action. Which addresses and files may be handed to "open"
// is decided here, once, so no front end opens a page's "javascript:" or a
// program named in a downloaded list.
#include <string>
#include <string_view>

namespace jhc {

// True for an address the default browser may open: "http://" or "https://"
// (letters in any case) followed by a host, spaces around it ignored.
bool IsOpenableAddress(std::string_view address);

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Text is GBK.
  virtual void setClipboardText(const std::string& text) = 0;

  // False, and nothing opened, when the address is not http or https; the
  // address is opened without the spaces around it.
  bool openAddress(const std::string& address);
  // Opens an existing local file or folder (a GBK path) with its default
  // application; false when there is no such file or folder.
  bool openFile(const std::string& path);

 protected:
  // The platform actions, reached only through the checks above.
  virtual bool launchAddress(const std::string& address) = 0;
  virtual bool launchFile(const std::string& path) = 0;
};

}  // namespace jhc
