#include "request_log.hpp"

#include <iostream>
#include <stdexcept>

#include <httplib.h>

namespace market {
namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

RequestLog::RequestLog(const std::filesystem::path& path) {
  if (path == "-") {
    m_toStdout = true;
  } else if (!path.empty()) {
    m_file.open(path, std::ios::binary | std::ios::app);
    if (!m_file) throw std::runtime_error(path.string() + ": cannot be written");
  }
}

void RequestLog::write(const httplib::Request& req, bool secure, const std::string& listener, int status,
                       const std::string& fault) {
  if (!m_file.is_open() && !m_toStdout) return;
  std::string headers;
  for (const auto& [name, value] : req.headers) {
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    headers += (headers.empty() ? "" : "\n") + name + ": " + value;
  }
  std::lock_guard lock(m_mutex);
  std::ostream& log = m_toStdout ? std::cout : static_cast<std::ostream&>(m_file);
  log << ++m_sequence << '\t' << (secure ? "https" : "http") << '\t' << listener << '\t' << req.method << '\t'
      << Escaped(req.target) << '\t' << status << '\t' << fault << '\t' << Escaped(req.get_header_value("Host")) << '\t'
      << Escaped(headers) << '\t' << Escaped(req.body) << '\n';
  log.flush();
}

}  // namespace market
