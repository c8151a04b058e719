#pragma once
// A skin host that writes every call into a trace, so tests can check which
// skin calls were made, with which arguments and in which order among other
// calls sharing the trace.
#include <string>
#include <vector>

#include "shell/skin_host.hpp"

namespace jhc::test {

inline const char* SkinTargetName(SkinTarget target) {
  return target == SkinTarget::MainWindow ? "MainWindow" : "HeaderStrip";
}

class RecordingSkinHost final : public SkinHost {
 public:
  explicit RecordingSkinHost(std::vector<std::string>& trace) : m_trace(trace) {}

  void attachRes(std::span<const std::byte> skinFile, int hue, int saturation, int brightness) override {
    m_attachedBytes.assign(skinFile.begin(), skinFile.end());
    m_trace.push_back("skin.attachRes(" + std::to_string(skinFile.size()) + " bytes," +
                      Args(hue, saturation, brightness) + ")");
  }
  void setTitleMenuBar(SkinTarget target, int a, int b, int c, int d) override {
    m_trace.push_back(std::string("skin.setTitleMenuBar(") + SkinTargetName(target) + "," + Args(a, b, c) + "," +
                      std::to_string(d) + ")");
  }
  void adjustHsv(int hue, int saturation, int brightness) override {
    m_trace.push_back("skin.adjustHsv(" + Args(hue, saturation, brightness) + ")");
  }
  void detachEx(SkinTarget target) override {
    m_trace.push_back(std::string("skin.detachEx(") + SkinTargetName(target) + ")");
  }

  const std::vector<std::byte>& attachedBytes() const { return m_attachedBytes; }

 private:
  static std::string Args(int a, int b, int c) {
    return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c);
  }
  std::vector<std::string>& m_trace;
  std::vector<std::byte> m_attachedBytes;
};

}  // namespace jhc::test
