#pragma once
// A start-up window, waiter, exit question and dialogs that write what they
// are asked into one shared trace, for checking the order of start-up.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialogs.hpp"
#include "shell/shell_model.hpp"
#include "shell/startup_sequence.hpp"

namespace jhc::test {

class FakeStartupWindow final : public StartupWindow {
 public:
  explicit FakeStartupWindow(std::vector<std::string>& trace) : m_trace(trace) {}

  void openSplash() override { add("openSplash"); }
  void setSplashLabel(std::string_view text) override { add("splashLabel " + std::string(text)); }
  void setSplashProgress(int percent) override { add("splashProgress " + std::to_string(percent)); }
  void closeSplash() override { add("closeSplash"); }
  void processPendingEvents() override { add("processPendingEvents"); }
  void loadAnnouncementPanes() override { add("loadAnnouncementPanes"); }
  void setHelpPaneHeight(int height) override { add("helpPaneHeight " + std::to_string(height)); }
  void showChatPicture() override { add("showChatPicture"); }
  void setMainWindowHeight(int height) override { add("mainWindowHeight " + std::to_string(height)); }
  void setPageControlHeight(int height) override { add("pageControlHeight " + std::to_string(height)); }
  void buildNavigationBar() override { add("buildNavigationBar"); }
  void loadSettings() override { add("loadSettings"); }
  void installTrayIcon(std::string_view tip) override { add("installTrayIcon " + std::string(tip)); }
  void showMainWindow() override { add("showMainWindow"); }
  void pinToFirstProcessor() override { add("pinToFirstProcessor"); }

 private:
  void add(std::string call) { m_trace.push_back(std::move(call)); }
  std::vector<std::string>& m_trace;
};

// Returns at once and notes how long it was asked to wait.
class TracingWaiter final : public Waiter {
 public:
  explicit TracingWaiter(std::vector<std::string>& trace) : m_trace(trace) {}
  void waitFor(std::chrono::milliseconds duration) override {
    m_trace.push_back("wait " + std::to_string(duration.count()) + "ms");
  }

 private:
  std::vector<std::string>& m_trace;
};

// Answers the exit question from a script (Cancel once it runs out).
class ScriptedExitQuestion final : public ExitQuestion {
 public:
  void answer(ExitAnswer a) { m_answers.push_back(a); }
  ExitAnswer askExit() override {
    ++m_asked;
    if (m_answers.empty()) return ExitAnswer::Cancel;
    const ExitAnswer a = m_answers.front();
    m_answers.erase(m_answers.begin());
    return a;
  }
  int timesAsked() const { return m_asked; }

 private:
  std::vector<ExitAnswer> m_answers;
  int m_asked = 0;
};

// Message boxes go into the trace as "messageBox <title>: <text>".
class TracingDialogs final : public Dialogs {
 public:
  explicit TracingDialogs(std::vector<std::string>& trace) : m_trace(trace) {}
  using Dialogs::messageBox;
  MessageAnswer messageBox(const MessageRequest& request) override {
    m_trace.push_back("messageBox " + request.title + ": " + request.text);
    return MessageAnswer::Ok;
  }
  std::optional<std::string> chooseOpenFile(const FileChoice&) override { return std::nullopt; }
  std::optional<std::string> chooseSaveFile(const FileChoice&) override { return std::nullopt; }

 private:
  std::vector<std::string>& m_trace;
};

}  // namespace jhc::test
