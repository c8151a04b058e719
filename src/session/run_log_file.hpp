#pragma once
// The operation log's lines of one run kept as a file the seller can send:
// UTF-8, in the folder "logs" of the data folder, one file per run named by
// the time the run started; the newest kRunLogsKept stay, older ones go.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "text/clock.hpp"

namespace jhc {

inline constexpr const char* kRunLogFolder = "logs";
inline constexpr std::size_t kRunLogsKept = 30;
inline constexpr const char* kRunLogWrittenLine = "  运行日志：";
inline constexpr const char* kRunLogFailedLine = "  运行日志写入失败：";

// "YYYYMMDD-hhmmss.log" for a run that started at `start`; names of runs of
// one second go on with "_2", "_3", ... and sort after it.
std::string RunLogFileName(const LocalDateTime& start, int repeat = 1);

struct RunLogWrite {
  bool written = false;
  std::filesystem::path file;  // where the lines went, or were meant to go
  std::string error;           // GBK, names the file; empty when written
};

// Writes the lines (GBK, as the log holds them) as UTF-8 to a free name of
// the run in `folder`, made when missing, then removes the oldest run logs
// beyond kRunLogsKept. Only files named as run logs are ever removed.
RunLogWrite WriteRunLog(const std::filesystem::path& folder, const LocalDateTime& start, std::string_view lines);

}  // namespace jhc
