#pragma once
// The "检查服务" window: the service check's lines as a table. The check runs
// on a thread of its own; the window only shows what it reports.
#include <QDialog>
#include <functional>
#include <thread>

#include "session/service_check.hpp"

class QLabel;
class QPushButton;
class QTableWidget;

namespace jhc {

class ServiceCheckWindow final : public QDialog {
  Q_OBJECT
 public:
  // check runs off the window thread and must not touch widgets.
  explicit ServiceCheckWindow(std::function<ServiceCheckReport()> check, QWidget* parent = nullptr);
  ~ServiceCheckWindow() override;

  // Shows the window and starts a check unless one is under way.
  void start();

 private:
  void show(const ServiceCheckReport& report);

  std::function<ServiceCheckReport()> m_check;
  QLabel* m_status = nullptr;
  QTableWidget* m_table = nullptr;
  QPushButton* m_again = nullptr;
  bool m_running = false;
  // Owned here; joined when the window goes (a check under way ends by its time-outs).
  std::jthread m_worker;
};

}  // namespace jhc
