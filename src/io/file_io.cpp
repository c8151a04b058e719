/*
 * Reads and writes whole files through POSIX descriptors and turns a failed call into a
 * FileOutcome naming the step, the path and the errno. An atomic write fills a temporary file in
 * the target's folder, flushes it if asked, gives it the target's name and last flushes the
 * folder. It starts over with a named temporary file when the unnamed way reports itself
 * unsupported. Where cleanup follows a failure, the error is built first, because close and unlink
 * may overwrite errno.
 */
#include "io/file_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <limits>

namespace jhc {
namespace {

// Closes a descriptor after a failure; the failure that came first is the one told.
void CloseAfterFailure(int fd) { ::close(fd); }

// write may take fewer bytes than offered, so done marks how far it got: of 10 bytes, a first
// write taking 4 leaves the next one to offer 6. Empty input makes no call and succeeds.
FileOutcome WriteAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastSystemError(FileOperation::Write, path);
    // A return of zero sets no errno, so the code is given here; looping again could spin forever.
    if (n == 0) return FileError{FileOperation::Write, path, std::make_error_code(std::errc::io_error)};
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// Runs before the file takes its name: otherwise a crash could leave the new name on disk without
// its bytes. Deferred succeeds without a call.
FileOutcome Finish(int fd, Durability durability, const std::filesystem::path& path) {
  if (durability == Durability::Flushed && ::fsync(fd) != 0) return LastSystemError(FileOperation::Flush, path);
  return {};
}

// A bare "a.txt" has an empty parent path, which open would refuse, so "." stands for it.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// The process id keeps processes apart and the atomic counter keeps calls and threads apart: in
// process 42, "a.txt" gives "a.txt.tmp42-0", then "a.txt.tmp42-1". Appending to the full path
// keeps the file in the target's folder, as rename cannot cross file systems.
std::filesystem::path TempName(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = path;
  tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return tmp;
}

FileOutcome WriteThroughNamedFile(const std::filesystem::path& path, std::string_view bytes, Durability durability) {
  const std::filesystem::path tmp = TempName(path);
  // O_EXCL fails on a leftover file of the same name instead of writing into it. Errors carry the
  // target's path, not the temporary one.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return LastSystemError(FileOperation::Open, path);
  FileOutcome written = WriteAll(fd, bytes, path);
  if (written) written = Finish(fd, durability, path);
  if (!written) {
    CloseAfterFailure(fd);
    ::unlink(tmp.c_str());
    return written;
  }
  // close can report a write error that came late, so it is checked while the old target is still
  // untouched.
  if (::close(fd) != 0) {
    const FileError error = LastSystemError(FileOperation::Close, path);
    ::unlink(tmp.c_str());
    return error;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const FileError error = LastSystemError(FileOperation::Rename, path);
    ::unlink(tmp.c_str());
    return error;
  }
  return {};
}

// The unnamed file gets its name only once it is whole. linkat cannot replace
// a file, so an existing target is replaced by a link under a fresh name and
// a rename over it; only that instant could leave a name behind.
struct Unnamed {
  bool supported = true;  // false: the named way has to do
  FileOutcome outcome;
};

// supported == false tells the caller that the target was not touched and the write can start over
// another way; with true, outcome is final.
Unnamed WriteThroughUnnamedFile(const std::filesystem::path& path, std::string_view bytes, Durability durability) {
  const int fd = ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) {
    // EISDIR: a kernel without O_TMPFILE; EOPNOTSUPP: a file system without it.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return {false, {}};
    return {true, LastSystemError(FileOperation::Open, path)};
  }
  FileOutcome written = WriteAll(fd, bytes, path);
  if (written) written = Finish(fd, durability, path);
  if (!written) {
    CloseAfterFailure(fd);
    return {true, written};
  }
  // linkat wants a path, and the unnamed file has only this /proc entry, a symbolic link.
  // AT_SYMLINK_FOLLOW makes it link the file behind the entry, not the entry itself.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  FileOutcome named;
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    named = LastSystemError(FileOperation::Link, path);
    if (named.error().code == std::errc::file_exists) {
      const std::filesystem::path tmp = TempName(path);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        named = LastSystemError(FileOperation::Link, path);
      } else if (::rename(tmp.c_str(), path.c_str()) != 0) {
        named = LastSystemError(FileOperation::Rename, path);
        ::unlink(tmp.c_str());
      } else {
        // Clears the file_exists error of the first linkat, which would otherwise be returned
        // although the rename succeeded.
        named = {};
      }
    }
  }
  if (!named) {
    // Without /proc the unnamed file cannot be given a name: the named way works.
    const bool noProc = named.error().operation == FileOperation::Link &&
                        named.error().code == std::errc::no_such_file_or_directory &&
                        ::access("/proc/self/fd", F_OK) != 0;
    // An unnamed file vanishes with its last descriptor, so no unlink is needed here.
    CloseAfterFailure(fd);
    if (noProc) return {false, {}};
    return {true, named};
  }
  if (::close(fd) != 0) return {true, LastSystemError(FileOperation::Close, path)};
  return {true, {}};
}

FileOutcome FlushFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastSystemError(FileOperation::Open, folder);
  FileOutcome flushed;
  if (::fsync(fd) != 0) flushed = LastSystemError(FileOperation::Flush, folder);
  ::close(fd);
  return flushed;
}

}  // namespace

// Reads until read returns 0 instead of asking for the size first, so files that report no useful
// size work too. bytes is filled only on success.
FileOutcome ReadFileUpTo(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastSystemError(FileOperation::Open, path);
  std::string data;
  char chunk[64 * 1024];
  FileOutcome result;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      result = LastSystemError(FileOperation::Read, path);
      break;
    }
    if (n == 0) break;
    // Checked before the append, so data never outgrows the limit: with maxBytes 100 and 90 held,
    // a chunk of 20 fails, while one of 10 fits exactly.
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
      result = FileError{FileOperation::Read, path, std::make_error_code(std::errc::file_too_large)};
      break;
    }
    data.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (result) bytes = std::move(data);
  return result;
}

// Reads into a local string, so unlike ReadFileUpTo a failure leaves the caller's bytes as they
// were.
FileOutcome ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  std::string data;
  FileOutcome read = ReadFileUpTo(path, std::numeric_limits<std::size_t>::max(), data);
  if (read) bytes = std::move(data);
  return read;
}

FileOutcome WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, Durability durability,
                                TempFile temp) {
  FileOutcome written;
  // Starts as unsupported, so TempFile::Named goes straight to the named way below.
  Unnamed unnamed{false, {}};
  if (temp == TempFile::Unnamed) unnamed = WriteThroughUnnamedFile(path, bytes, durability);
  if (unnamed.supported)
    written = unnamed.outcome;
  else
    written = WriteThroughNamedFile(path, bytes, durability);
  if (!written) return written;
  // The new name itself lasts only once its folder is flushed; the file is
  // in place either way, so a folder that cannot be flushed fails nothing.
  if (durability == Durability::Flushed) static_cast<void>(FlushFolder(FolderOf(path)));
  return {};
}

// Writes directly under the final name. O_EXCL makes open fail on an existing file, and that
// return comes before the unlink, so only a file created by this call is removed.
FileOutcome WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return LastSystemError(FileOperation::Open, path);
  FileOutcome written = WriteAll(fd, bytes, path);
  if (!written) {
    ::close(fd);
  } else if (::close(fd) != 0) {
    written = LastSystemError(FileOperation::Close, path);
  }
  if (!written) ::unlink(path.c_str());
  return written;
}

// syncfs covers the whole file system, not just this folder. The || stops at the first failing
// call, so errno still belongs to it.
FileOutcome FlushFileSystemOf(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastSystemError(FileOperation::Open, folder);
  FileOutcome flushed;
  if (::syncfs(fd) != 0 || ::fsync(fd) != 0) flushed = LastSystemError(FileOperation::Flush, folder);
  ::close(fd);
  return flushed;
}

// fsync needs no write access, and O_RDONLY is what lets a folder be opened here as well.
FileOutcome FlushFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastSystemError(FileOperation::Open, path);
  FileOutcome flushed;
  if (::fsync(fd) != 0) flushed = LastSystemError(FileOperation::Flush, path);
  ::close(fd);
  return flushed;
}

}  // namespace jhc
