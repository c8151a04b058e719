#pragma once
// The request log: one tab-separated line per request (README.md), to a file
// or standard output.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

namespace httplib {
struct Request;
}  // namespace httplib

namespace market {

class RequestLog {
 public:
  // Empty: no log; "-": standard output. Throws when the file cannot be opened.
  explicit RequestLog(const std::filesystem::path& path);

  // status 0 when the answer was dropped or stalled; fault "-" for none.
  void write(const httplib::Request& req, bool secure, const std::string& listener, int status,
             const std::string& fault);

 private:
  std::mutex m_mutex;
  std::ofstream m_file;
  bool m_toStdout = false;
  std::uint64_t m_sequence = 0;
};

}  // namespace market
