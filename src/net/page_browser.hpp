#pragma once
// The embedded browser as the core sees it. The desktop program and the CLI
// implement it over their web engine; tests over a scripted fake. Used only on
// the window thread. All texts are GBK.
#include <string>

namespace jhc {

// The document's ready state when it is complete.
inline constexpr int kReadyStateComplete = 4;

class PageBrowser {
 public:
  virtual ~PageBrowser() = default;
  // Starts loading the address (returns at once).
  virtual void navigate(const std::string& address) = 0;
  // The current title text.
  virtual std::string title() = 0;
  // 0 uninitialised .. 4 complete, as the platform's control reported it.
  virtual int readyState() = 0;
  virtual bool busy() = 0;
  // The outer HTML of the document's root element as the browser holds it
  // now, converted to GBK; empty when there is no document.
  virtual std::string documentHtml() = 0;
  // Why the last navigation did not load (GBK, in the web layer's words:
  // "连接失败", "超时", "证书不受信任"), empty when it loaded or is loading. An
  // answer with an error status is a page like any other.
  virtual std::string loadFailure() { return {}; }
};

}  // namespace jhc
