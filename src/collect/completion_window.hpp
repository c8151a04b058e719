#pragma once
// The window "复制完成！" that sums up a run, as a model. Window thread only;
// the desktop program shows it non-modal, the CLI prints it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/signal.hpp"
#include "settings/own_pages.hpp"

namespace jhc {

struct CompletionSummary {
  long totalItems = 0;
  long doneItems = 0;
  long failedItems = 0;
  std::string outputFolder;  // GBK
  // The package could not be written: the file its rows went to instead (GBK).
  std::string rescuedCsv;
  long partialItems = 0;  // collected, but lacking parts whose requests failed
  // The package written (GBK), to be looked at before the import; empty
  // when none was written.
  std::string packageFile = {};
  long longTitles = 0;    // collected with a title over 60 GBK bytes
  std::string note = {};  // GBK; a word on carrying the package elsewhere, or empty
};

class CompletionWindow {
 public:
  static constexpr const char* kTitle = "复制完成！";
  static constexpr const char* kHeading = "复制已经完成：\r\n";
  static constexpr const char* kWhyFailedButton = "点击查看为什么会失败！";
  static constexpr const char* kOpenFolderButton = "打开生成数据包的文件夹";
  static constexpr const char* kUploadHelpButton = "查看上传教程及解决上传中的问题";
  static constexpr const char* kViewPackageButton = "查看数据包";

  using Listener = std::function<void()>;

  // Shows the window with the totals of a run.
  void open(CompletionSummary summary);
  void close();
  bool isOpen() const { return m_open; }
  int timesOpened() const { return m_timesOpened; }

  const CompletionSummary& summary() const { return m_summary; }
  std::string totalLabel() const;    // "下载总数： " + total
  std::string doneLabel() const;     // "成功下载： " + done
  std::string failedLabel() const;   // "下载失败： " + failed
  std::string partialLabel() const;  // "信息不全： " + partial
  // The partial line is one more line of the window, shown only when some are.
  bool showsPartialLabel() const { return m_summary.partialItems > 0; }
  std::string longTitleLabel() const;  // "标题超过60字节： " + count
  bool showsLongTitleLabel() const { return m_summary.longTitles > 0; }
  // kRescuedLabel + the rescue file, empty when the package was written.
  std::string rescuedLabel() const;
  static constexpr const char* kRescuedLabel = "数据包未能写入，已另存到：";
  bool showsWhyFailedButton() const { return m_summary.failedItems != 0; }
  bool showsViewPackageButton() const { return !m_summary.packageFile.empty(); }

  // The two help pages: configured addresses or our own files.
  void setHelpPages(PageSource whyFailed, PageSource uploadHelp);
  const PageSource& whyFailedPage() const { return m_whyFailedPage; }
  const PageSource& uploadHelpPage() const { return m_uploadHelpPage; }

  [[nodiscard]] Subscription subscribe(Listener listener) { return m_changed.connect(std::move(listener)); }

 private:
  void notify();
  CompletionSummary m_summary;
  bool m_open = false;
  int m_timesOpened = 0;
  PageSource m_whyFailedPage;
  PageSource m_uploadHelpPage;
  Signal<> m_changed;
};

}  // namespace jhc
