#include "support/package_csv.hpp"

#include <sys/wait.h>

#include <cstdio>

namespace jhc::test {
namespace {

std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char c = s[++i];
      out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

ParsedCsv ReadPackageWithPython(const std::filesystem::path& csv, PackageForm form) {
  ParsedCsv result;
  const std::string command = "/usr/bin/python3 '" JHC_SOURCE_DIR "/tests/package/read_package.py' '" + csv.string() +
                              "'" + (form == PackageForm::Utf16Tab ? " current" : "") + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    result.error = "cannot start python3";
    return result;
  }
  std::string output;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != 0) {
    result.error = output.empty() ? "reader failed" : output;
    return result;
  }
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    start = end + 1;
    if (line.rfind("ROW ", 0) == 0) {
      result.rows.emplace_back();
    } else if (line.rfind("C ", 0) == 0 && !result.rows.empty()) {
      result.rows.back().push_back(Unescape(line.substr(2)));
    }
  }
  result.ok = true;
  return result;
}

}  // namespace jhc::test
