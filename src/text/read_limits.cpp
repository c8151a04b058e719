#include "text/read_limits.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace jhc {
namespace {

std::mutex& LimitsMutex() {
  static std::mutex m;
  return m;
}

ReadLimits& Limits() {
  static ReadLimits limits;
  return limits;
}

}  // namespace

void SetReadLimits(const ReadLimits& limits) {
  std::lock_guard lock(LimitsMutex());
  Limits() = limits;
}

ReadLimits CurrentReadLimits() {
  std::lock_guard lock(LimitsMutex());
  return Limits();
}

FileReadResult ReadFileUpTo(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileReadResult::Unreadable;
  std::string data;
  char chunk[64 * 1024];
  FileReadResult result = FileReadResult::Ok;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      result = FileReadResult::Unreadable;
      break;
    }
    if (n == 0) break;
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
      result = FileReadResult::TooLarge;
      break;
    }
    data.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (result == FileReadResult::Ok) bytes = std::move(data);
  return result;
}

}  // namespace jhc
