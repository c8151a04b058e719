#pragma once
// What a file operation ran into: the step that failed, the path and the
// system's reason, returned instead of left in errno.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace jhc {

enum class FileOperation {
  Open,
  Read,
  Write,
  Flush,   // fsync or syncfs: the bytes or names reaching the disk
  Rename,  // putting the finished file in place of the target
  Link,    // naming an unnamed temporary file
  Close,
  Lock,  // an exclusive lock on an open file
};

struct FileError {
  FileOperation operation = FileOperation::Open;
  std::filesystem::path path;
  // The system's code; std::errc::file_too_large for a read past its limit.
  std::error_code code;

  // Another holder has the lock asked for.
  bool heldElsewhere() const { return operation == FileOperation::Lock && code == std::errc::operation_would_block; }
  // A read stopped at its limit rather than failed by the system.
  bool tooLarge() const { return operation == FileOperation::Read && code == std::errc::file_too_large; }
  // The system's text for the code (UTF-8).
  std::string reason() const { return code.message(); }
};

// The error of the call that just failed, from errno; for src/io only.
FileError LastSystemError(FileOperation operation, const std::filesystem::path& path);

// Done, or the error that stopped the operation.
class [[nodiscard]] FileOutcome {
 public:
  FileOutcome() = default;
  FileOutcome(FileError error) : m_error(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return !m_error.has_value(); }
  explicit operator bool() const { return ok(); }
  // Only when !ok().
  const FileError& error() const { return *m_error; }

 private:
  std::optional<FileError> m_error;
};

}  // namespace jhc
