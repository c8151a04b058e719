#include "app/widgets/page_range_window.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "app/widgets/window_placement.hpp"
#include "qt/qt_text.hpp"

namespace jhc {

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 150;

}  // namespace

PageRangeWindow::PageRangeWindow(const PageRangeQuestion& question, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_question(question),
      m_start(new QLineEdit(this)),
      m_end(new QLineEdit(this)),
      m_ok(new QPushButton(this)),
      m_message(new QLabel(this)) {
  setWindowTitle(QtText(question.title));
  CentreOverOwnerWhenShown(*this);
  setFixedSize(kWidth, kHeight);
  setModal(true);

  auto* icon = new QLabel(this);
  icon->setGeometry(16, 16, 32, 32);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

  auto* prompt = new QLabel(QtText(question.prompt).trimmed(), this);
  prompt->setObjectName(QStringLiteral("prompt"));
  prompt->setGeometry(60, 10, 306, 56);
  prompt->setWordWrap(true);
  prompt->setAccessibleDescription(prompt->text());

  auto* from = new QLabel(QtText("从"), this);
  from->setGeometry(60, 76, 18, 24);
  m_start->setGeometry(80, 76, 80, 24);
  m_start->setAccessibleName(QtText("起始页"));
  auto* to = new QLabel(QtText("至"), this);
  to->setGeometry(170, 76, 18, 24);
  m_end->setGeometry(190, 76, 80, 24);
  m_end->setAccessibleName(QtText("结尾页"));
  from->setBuddy(m_start);
  to->setBuddy(m_end);

  m_ok->setText(QtText("确定"));
  m_ok->setGeometry(290, 75, 76, 26);
  m_ok->setDefault(true);

  m_message->setGeometry(60, 112, 306, 24);
  m_message->setText(QtText(question.messageDesignText));
  m_message->setStyleSheet(QStringLiteral("color: #c0392b;"));
  m_message->setAccessibleName(QtText("提示信息"));
  m_message->hide();

  connect(m_ok, &QPushButton::clicked, this, &PageRangeWindow::tryAccept);
}

void PageRangeWindow::tryAccept() {
  const std::optional<std::string> refusal =
      m_question.tryAccept ? m_question.tryAccept(GbkText(m_start->text()), GbkText(m_end->text()))
                           : std::optional<std::string>();
  if (refusal) {
    const QString text = QtText(*refusal);
    m_message->setText(text);
    m_message->setAccessibleDescription(text);
    m_message->show();
    return;
  }
  m_message->hide();
  accept();
}

// The window closes only through an accepted range.
void PageRangeWindow::reject() {}

void PageRangeWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace jhc
