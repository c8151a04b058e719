#include "text/fs_path.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <fstream>
#include <sstream>

#include "text/codepage.hpp"

namespace jhc {

std::filesystem::path GbkToPath(std::string_view gbk) { return std::filesystem::path(GbkToUtf8(gbk)); }

std::string PathToGbk(const std::filesystem::path& path) {
  const std::string s = path.string();
  return Utf8ToGbk(s);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != kPathSeparator) out += kPathSeparator;
  out.append(name);
  return out;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  bytes = ss.str();
  return true;
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Closes the descriptor keeping the errno of the failure that came first.
void CloseKeepingErrno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

bool Finish(int fd, Durability durability) {
  if (durability == Durability::Flushed && ::fsync(fd) != 0) return false;
  return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

std::filesystem::path TempName(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = path;
  tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return tmp;
}

bool WriteThroughNamedFile(const std::filesystem::path& path, std::string_view bytes, Durability durability) {
  const std::filesystem::path tmp = TempName(path);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  if (!WriteAll(fd, bytes) || !Finish(fd, durability)) {
    CloseKeepingErrno(fd);
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  if (::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  return true;
}

// The unnamed file gets its name only once it is whole. linkat cannot replace
// a file, so an existing target is replaced by a link under a fresh name and
// a rename over it; only that instant could leave a name behind.
enum class Unnamed { Written, Failed, Unsupported };

Unnamed WriteThroughUnnamedFile(const std::filesystem::path& path, std::string_view bytes, Durability durability) {
  const int fd = ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) {
    // EISDIR: a kernel without O_TMPFILE; EOPNOTSUPP: a file system without it.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return Unnamed::Unsupported;
    return Unnamed::Failed;
  }
  if (!WriteAll(fd, bytes) || !Finish(fd, durability)) {
    CloseKeepingErrno(fd);
    return Unnamed::Failed;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  bool linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
  if (!linked && errno == EEXIST) {
    const std::filesystem::path tmp = TempName(path);
    linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0;
    if (linked && ::rename(tmp.c_str(), path.c_str()) != 0) {
      const int saved = errno;
      ::unlink(tmp.c_str());
      errno = saved;
      linked = false;
    }
  }
  if (!linked) {
    // Without /proc the unnamed file cannot be given a name: the named way works.
    const bool noProc = errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0;
    CloseKeepingErrno(fd);
    return noProc ? Unnamed::Unsupported : Unnamed::Failed;
  }
  return ::close(fd) == 0 ? Unnamed::Written : Unnamed::Failed;
}

bool FlushFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  CloseKeepingErrno(fd);
  return ok;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, Durability durability,
                         TempFile temp) {
  bool written = false;
  if (temp == TempFile::Unnamed) {
    switch (WriteThroughUnnamedFile(path, bytes, durability)) {
      case Unnamed::Written:
        written = true;
        break;
      case Unnamed::Failed:
        return false;
      case Unnamed::Unsupported:
        written = WriteThroughNamedFile(path, bytes, durability);
        break;
    }
  } else {
    written = WriteThroughNamedFile(path, bytes, durability);
  }
  if (!written) return false;
  // The new name itself lasts only once its folder is flushed.
  if (durability == Durability::Flushed) FlushFolder(FolderOf(path));
  return true;
}

bool FlushFileSystemOf(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::syncfs(fd) == 0;
  if (ok) ok = ::fsync(fd) == 0;
  CloseKeepingErrno(fd);
  return ok;
}

}  // namespace jhc
