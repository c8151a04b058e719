#pragma once
// The desktop program put together: the window thread, the browser profile
// shared by every embedded browser (its cookies kept in step with the
// process jar), the main window over the core's models, the shell model,
// the tray icon and the skin sliders, and the start-up sequence that shows
// them. Window thread only.
#include <QObject>
#include <memory>
#include <optional>

#include "settings/startup_arguments.hpp"
#include "settings/startup_config.hpp"

namespace jhc {

class DesktopApp final : public QObject {
  Q_OBJECT
 public:
  explicit DesktopApp(const StartupArguments& arguments, QObject* parent = nullptr);
  ~DesktopApp() override;

  // Runs the start-up sequence. 0 when the main window is shown, otherwise
  // the exit code of the refused start.
  int start();
  // The program was asked to end (the exit command, SIGTERM, SIGHUP), also
  // before its main loop runs.
  bool quitting() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
};

}  // namespace jhc
