#pragma once
// An exclusive lock on a file (flock), held until the object goes and let go
// by the system however the process ends. A lock per open file: a second
// FileLock on the same file in this process conflicts as another process's
// would.
#include <filesystem>

#include "io/file_error.hpp"

namespace jhc {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Creates the file when it is missing and takes its lock without waiting:
  // done, heldElsewhere() when another holder has it, or why the file could
  // not be opened or locked. A lock already held stays held.
  FileOutcome take(const std::filesystem::path& file);
  bool held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace jhc
