#pragma once
// The models a main window shows, as the program owns them, and the window
// over them, for the desktop tests. The window's web pane uses the profile
// given, or none.
#include "app/main_window.hpp"
#include "core/queue_window_thread.hpp"

namespace jhc::test {

struct MainWindowFixture {
  explicit MainWindowFixture(QWebEngineProfile* profile = nullptr)
      : main{MainWindowModels{list, log, settings, output, controls}, profile} {}

  QueueWindowThread window;
  ItemList list;
  OperationLog log{window};
  CollectionSettings settings;
  OutputLocation output;
  RunControls controls;
  MainWindow main;
};

}  // namespace jhc::test
