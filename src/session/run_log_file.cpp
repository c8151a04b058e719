#include "session/run_log_file.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "io/file_io.hpp"
#include "text/all_digits.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

std::string Digits(int value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

// "YYYYMMDD-hhmmss" + optional "_N" + ".log".
bool IsRunLogName(const std::string& name) {
  constexpr std::size_t stamp = 15;
  if (name.size() < stamp + 4 || name.compare(name.size() - 4, 4, ".log") != 0) return false;
  if (!AllDigits(std::string_view(name).substr(0, 8)) || name[8] != '-' ||
      !AllDigits(std::string_view(name).substr(9, 6)))
    return false;
  const std::string_view rest = std::string_view(name).substr(stamp, name.size() - stamp - 4);
  return rest.empty() || (rest.size() > 1 && rest[0] == '_' && AllDigits(rest.substr(1)));
}

// The number after "_" (1 without one), so that a run's repeats sort in order.
int Repeat(const std::string& name) {
  const std::size_t underscore = name.find('_');
  if (underscore == std::string::npos) return 1;
  return std::stoi(name.substr(underscore + 1, name.size() - 4 - underscore - 1));
}

void RemoveOldest(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsRunLogName(name) && it->is_regular_file(ec)) names.push_back(name);
  }
  if (names.size() <= kRunLogsKept) return;
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int stamp = a.compare(0, 15, b, 0, 15);
    return stamp != 0 ? stamp < 0 : Repeat(a) < Repeat(b);
  });
  for (std::size_t i = 0; i + kRunLogsKept < names.size(); ++i) std::filesystem::remove(folder / names[i], ec);
}

}  // namespace

std::string RunLogFileName(const LocalDateTime& t, int repeat) {
  std::string name = Digits(t.year, 4) + Digits(t.month, 2) + Digits(t.day, 2) + "-" + Digits(t.hour, 2) +
                     Digits(t.minute, 2) + Digits(t.second, 2);
  if (repeat > 1) name += "_" + std::to_string(repeat);
  return name + ".log";
}

RunLogWrite WriteRunLog(const std::filesystem::path& folder, const LocalDateTime& start, std::string_view lines) {
  RunLogWrite result;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  result.file = folder / RunLogFileName(start);
  for (int repeat = 2; std::filesystem::exists(result.file, ec) && repeat < 1000; ++repeat)
    result.file = folder / RunLogFileName(start, repeat);
  const std::string utf8 = GbkToUtf8(lines);
  // Never over a file that appeared meanwhile.
  const FileOutcome written = WriteNewFile(result.file, utf8);
  if (!written) {
    result.error = PathToGbk(result.file) + "（" + Utf8ToGbk(written.error().reason()) + "）";
    return result;
  }
  result.written = true;
  RemoveOldest(folder);
  return result;
}

}  // namespace jhc
