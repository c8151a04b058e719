#include "collect/completion_window.hpp"

namespace jhc {

void CompletionWindow::open(CompletionSummary summary) {
  m_summary = std::move(summary);
  m_open = true;
  ++m_timesOpened;
  notify();
}

void CompletionWindow::close() {
  if (!m_open) return;
  m_open = false;
  notify();
}

std::string CompletionWindow::totalLabel() const { return "下载总数： " + std::to_string(m_summary.totalItems); }
std::string CompletionWindow::doneLabel() const { return "成功下载： " + std::to_string(m_summary.doneItems); }
std::string CompletionWindow::failedLabel() const { return "下载失败： " + std::to_string(m_summary.failedItems); }
std::string CompletionWindow::partialLabel() const { return "信息不全： " + std::to_string(m_summary.partialItems); }

std::string CompletionWindow::longTitleLabel() const {
  return "标题超过60字节： " + std::to_string(m_summary.longTitles);
}

std::string CompletionWindow::rescuedLabel() const {
  return m_summary.rescuedCsv.empty() ? std::string() : kRescuedLabel + m_summary.rescuedCsv;
}

void CompletionWindow::setHelpPages(PageSource whyFailed, PageSource uploadHelp) {
  m_whyFailedPage = std::move(whyFailed);
  m_uploadHelpPage = std::move(uploadHelp);
}

void CompletionWindow::notify() { m_changed.emit(); }

}  // namespace jhc
