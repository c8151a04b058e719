/*
 * Writes the program's text to two streams while a progress bar may stand on the last line of the
 * error stream. The calls that write take m_mutex, so lines from several threads do not mix;
 * writeLine, clearBar and drawBar expect it to be held already, as it is not recursive. A line
 * first wipes the bar, and the bar is redrawn after it from the last counts while a total is set.
 */
#include "cli/cli_console.hpp"

#include "text/codepage.hpp"
#include "text/message_catalog.hpp"

namespace jhc {

CliConsole::CliConsole(std::FILE* out, std::FILE* err, bool quiet, bool progressBar)
    : m_out(out), m_err(err), m_quiet(quiet), m_progressBar(progressBar) {}

std::string CliConsole::LineText(std::string_view gbk) {
  // Closing line breaks go first so that they do not turn into spaces: "a\r\nb\r\n" becomes "a b".
  // Scanning bytes is sound in GBK, whose second bytes start at 0x40, above CR and LF.
  std::string text(gbk);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::string flat;
  flat.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // One space for each line break, whether CR LF or a lone LF.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      flat += ' ';
    } else {
      flat += c;
    }
  }
  return GbkToUtf8(flat);
}

std::string CliConsole::BarText(long finished, long total, long failed) {
  constexpr int kWidth = 30;
  // Capping finished keeps the count of dots from going negative. For 5 of 12 items, 5 * 30 / 12
  // gives 12 marks and 18 dots; a total of 0 gives dots only.
  const long shown = total > 0 ? (finished > total ? total : finished) : 0;
  const int filled = total > 0 ? static_cast<int>(shown * kWidth / total) : 0;
  std::string bar = "[";
  bar.append(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kWidth - filled), '.');
  bar += "] " + TrArgs("%1/%2 items", {std::to_string(finished), std::to_string(total)});
  if (failed > 0) bar += TrArgs(", %1 failed", {std::to_string(failed)});
  return bar;
}

void CliConsole::writeLine(std::FILE* stream, const std::string& utf8) {
  clearBar();
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
  if (m_total > 0) drawBar();
}

void CliConsole::clearBar() {
  if (!m_barShown) return;
  // Returns to the start of the line and erases to its end, so a shorter text leaves no remains of
  // a longer one.
  std::fputs("\r\033[K", m_err);
  std::fflush(m_err);
  m_barShown = false;
}

void CliConsole::drawBar() {
  if (!m_progressBar) return;
  const std::string bar = BarText(m_finished, m_total, m_failed);
  std::fputs("\r\033[K", m_err);
  std::fputs(bar.c_str(), m_err);
  std::fflush(m_err);
  m_barShown = true;
}

void CliConsole::logLine(std::string_view gbk) {
  // Read without the lock, which is fine because m_quiet is set only in the constructor.
  if (m_quiet) return;
  std::lock_guard lock(m_mutex);
  writeLine(m_out, LineText(gbk));
}

void CliConsole::message(std::string_view gbkTitle, std::string_view gbkText) {
  std::lock_guard lock(m_mutex);
  std::string line = LineText(gbkTitle);
  if (!line.empty()) line += ' ';
  line += LineText(gbkText);
  writeLine(m_err, line);
}

void CliConsole::error(std::string_view gbk) {
  std::lock_guard lock(m_mutex);
  writeLine(m_err, "juhuocang-cli: " + LineText(gbk));
}

void CliConsole::errorText(std::string_view utf8) {
  std::lock_guard lock(m_mutex);
  clearBar();
  std::fwrite(utf8.data(), 1, utf8.size(), m_err);
  std::fflush(m_err);
}

void CliConsole::result(std::string_view gbk) {
  std::lock_guard lock(m_mutex);
  writeLine(m_out, LineText(gbk));
}

void CliConsole::progress(long finished, long total, long failed) {
  std::lock_guard lock(m_mutex);
  m_finished = finished;
  m_total = total;
  m_failed = failed;
  drawBar();
}

void CliConsole::endProgress() {
  std::lock_guard lock(m_mutex);
  clearBar();
  // A total of 0 keeps later lines from drawing the bar again.
  m_total = 0;
}

}  // namespace jhc
