#include "app/widgets/service_check_window.hpp"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "qt/qt_text.hpp"
#include "shell/settings_page_texts.hpp"

namespace jhc {

ServiceCheckWindow::ServiceCheckWindow(std::function<ServiceCheckReport()> check, QWidget* parent)
    : QDialog(parent), m_check(std::move(check)) {
  setWindowTitle(QtText(kServiceCheckTitle));
  setAccessibleName(QtText(kServiceCheckTitle));
  auto* layout = new QVBoxLayout(this);
  m_status = new QLabel(this);
  layout->addWidget(m_status);
  m_table = new QTableWidget(0, 3, this);
  m_table->setHorizontalHeaderLabels({QtText("服务名"), QtText("地址"), QtText("结果")});
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(m_table);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_again = new QPushButton(QtText(kServiceCheckCaption), this);
  auto* close = new QPushButton(QtText("关闭"), this);
  buttons->addWidget(m_again);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(m_again, &QPushButton::clicked, this, &ServiceCheckWindow::start);
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  resize(760, 420);
}

ServiceCheckWindow::~ServiceCheckWindow() = default;

void ServiceCheckWindow::start() {
  QDialog::show();
  raise();
  activateWindow();
  if (m_running) return;
  m_running = true;
  m_again->setEnabled(false);
  m_status->setText(QtText(kServiceCheckRunning));
  if (m_worker.joinable()) m_worker.join();  // the last check has reported
  QPointer<ServiceCheckWindow> self(this);
  m_worker = std::jthread([self, check = m_check] {
    ServiceCheckReport report = check();
    // The window may be gone; the pointer is read on the window thread only.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, report = std::move(report)] {
          if (self) self->show(report);
        },
        Qt::QueuedConnection);
  });
}

void ServiceCheckWindow::show(const ServiceCheckReport& report) {
  m_running = false;
  m_again->setEnabled(true);
  m_status->setText(QtText(report.neededServicesAnswer() ? kServiceCheckPassed : kServiceCheckFailed));
  m_table->setRowCount(static_cast<int>(report.lines.size()));
  int row = 0;
  for (const ServiceCheckLine& line : report.lines) {
    int column = 0;
    for (const std::string* text : {&line.service, &line.address, &line.result})
      m_table->setItem(row, column++, new QTableWidgetItem(QtText(*text)));
    ++row;
  }
  m_table->resizeColumnsToContents();
}

}  // namespace jhc
