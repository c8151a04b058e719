#include "settings/data_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace jhc {

DataFolderLock::~DataFolderLock() {
  if (m_fd >= 0) ::close(m_fd);
}

DataFolderLockResult DataFolderLock::take(const std::filesystem::path& folder) {
  if (m_fd >= 0) return DataFolderLockResult::Held;
  const std::filesystem::path file = folder / kDataFolderLockFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return DataFolderLockResult::Failed;
  // A lock per open file: another open in this process conflicts as another
  // process's would.
  int locked = 0;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const bool inUse = errno == EWOULDBLOCK;
    ::close(fd);
    return inUse ? DataFolderLockResult::InUse : DataFolderLockResult::Failed;
  }
  m_fd = fd;
  return DataFolderLockResult::Held;
}

}  // namespace jhc
