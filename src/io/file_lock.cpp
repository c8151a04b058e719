/*
 * Takes an exclusive, non-waiting flock on a descriptor the object keeps open; closing it in the
 * destructor releases the lock.
 */
#include "io/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace jhc {

FileLock::~FileLock() {
  if (m_fd >= 0) ::close(m_fd);
}

FileOutcome FileLock::take(const std::filesystem::path& file) {
  if (m_fd >= 0) return {};
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return LastSystemError(FileOperation::Open, file);
  int locked = 0;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const FileError error = LastSystemError(FileOperation::Lock, file);
    ::close(fd);
    return error;
  }
  // Stored only once locked, so held() stays false after a failed take.
  m_fd = fd;
  return {};
}

}  // namespace jhc
