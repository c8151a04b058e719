#pragma once
// A scripted PageBrowser for listing tests: navigating fetches the address
// from a loopback server the test started, and the document is complete at
// once. Addresses off 127.0.0.0/8 are refused and give an empty document.
#include <string>
#include <vector>

#include "net/page_browser.hpp"

namespace jhc::test {

class LoopbackPageBrowser final : public PageBrowser {
 public:
  void navigate(const std::string& address) override;
  std::string title() override;
  int readyState() override { return kReadyStateComplete; }
  bool busy() override { return false; }
  std::string documentHtml() override { return m_document; }

  const std::vector<std::string>& navigations() const { return m_navigations; }

 private:
  std::string m_document;
  std::vector<std::string> m_navigations;
};

}  // namespace jhc::test
