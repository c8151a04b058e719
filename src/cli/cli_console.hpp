#pragma once
// The terminal side of the CLI: operation-log lines on standard output,
// message boxes and errors on standard error, a progress bar on standard
// error when it is a terminal. The core's texts are GBK; everything leaves
// here as UTF-8, one line each.
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace jhc {

class CliConsole {
 public:
  // quiet: log lines are dropped (errors, messages and results still go out).
  // progressBar: draw the bar on err (only sensible when err is a terminal).
  CliConsole(std::FILE* out, std::FILE* err, bool quiet, bool progressBar);

  // One operation-log line (GBK, time stamp included, ending "\r\n").
  void logLine(std::string_view gbk);
  // A message box as one line: title, a space, the text (GBK).
  void message(std::string_view gbkTitle, std::string_view gbkText);
  // An error of the CLI itself (GBK; ASCII passes unchanged).
  void error(std::string_view gbk);
  // Text of the CLI (UTF-8) on standard error as it is, lines and all.
  void errorText(std::string_view utf8);
  // A result line on standard output, printed even when quiet (GBK).
  void result(std::string_view gbk);
  // Redraws the bar: items finished of total, and how many of them failed.
  void progress(long finished, long total, long failed);
  // Clears the bar from the screen (end of the run).
  void endProgress();

  // The text of one output line: UTF-8, line ends inside become spaces, no
  // line end at the close.
  static std::string LineText(std::string_view gbk);
  // The bar as drawn, without the carriage return.
  static std::string BarText(long finished, long total, long failed);

 private:
  void writeLine(std::FILE* stream, const std::string& utf8);
  void clearBar();
  void drawBar();

  std::FILE* m_out;
  std::FILE* m_err;
  bool m_quiet;
  bool m_progressBar;
  std::mutex m_mutex;
  bool m_barShown = false;
  long m_finished = 0, m_total = 0, m_failed = 0;
};

}  // namespace jhc
