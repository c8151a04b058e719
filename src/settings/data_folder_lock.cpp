#include "settings/data_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace jhc {
namespace {

enum class FileLock { Held, InUse, Failed };

// An exclusive flock on the file, made when missing; the descriptor in fd.
FileLock LockFile(const std::filesystem::path& file, int& fd) {
  fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return FileLock::Failed;
  // A lock per open file: another open in this process conflicts as another
  // process's would.
  int locked = 0;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return FileLock::Held;
  const bool inUse = errno == EWOULDBLOCK;
  ::close(fd);
  fd = -1;
  return inUse ? FileLock::InUse : FileLock::Failed;
}

// A folder of this user alone: made 0700 when missing, refused when it is a
// link or someone else's.
bool OwnFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}

}  // namespace

std::string DataFolderKey(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
  if (ec) real = std::filesystem::absolute(folder, ec).lexically_normal();
  // FNV-1a, 64 bits: a name, not a secret.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const unsigned char c : real.native()) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::filesystem::path UserRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime == '/') {
    std::filesystem::path folder = std::filesystem::path(runtime) / "juhuocang";
    if (OwnFolder(folder)) return folder;
  }
  std::filesystem::path folder = "/tmp/juhuocang-" + std::to_string(::getuid());
  if (OwnFolder(folder)) return folder;
  return {};
}

DataFolderLock::~DataFolderLock() { release(); }

void DataFolderLock::release() {
  for (int* fd : {&m_runtimeFd, &m_folderFd}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

DataFolderLockResult DataFolderLock::take(const std::filesystem::path& folder) {
  if (held()) return DataFolderLockResult::Held;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return DataFolderLockResult::Failed;
  // The runtime folder's lock can be made whatever the data folder allows;
  // the data folder's own meets a program started without that folder.
  if (const std::filesystem::path runtime = UserRuntimeFolder(); !runtime.empty()) {
    if (LockFile(runtime / (DataFolderKey(folder) + ".lock"), m_runtimeFd) == FileLock::InUse)
      return DataFolderLockResult::InUse;
  }
  if (LockFile(folder / kDataFolderLockFileName, m_folderFd) == FileLock::InUse) {
    release();
    return DataFolderLockResult::InUse;
  }
  return held() ? DataFolderLockResult::Held : DataFolderLockResult::Failed;
}

}  // namespace jhc
