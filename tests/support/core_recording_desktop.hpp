#pragma once
// A desktop that records what it was asked: clipboard texts and the
// addresses and files handed to "open" (after the core's checks).
#include <string>
#include <vector>

#include "core/desktop.hpp"

namespace jhc {

class RecordingDesktop final : public Desktop {
 public:
  void setClipboardText(const std::string& text) override { m_clipboard.push_back(text); }

  const std::vector<std::string>& clipboardTexts() const { return m_clipboard; }
  const std::vector<std::string>& openedAddresses() const { return m_addresses; }
  const std::vector<std::string>& openedFiles() const { return m_files; }

 protected:
  bool launchAddress(const std::string& address) override {
    m_addresses.push_back(address);
    return true;
  }
  bool launchFile(const std::string& path) override {
    m_files.push_back(path);
    return true;
  }

 private:
  std::vector<std::string> m_clipboard;
  std::vector<std::string> m_addresses;
  std::vector<std::string> m_files;
};

}  // namespace jhc
