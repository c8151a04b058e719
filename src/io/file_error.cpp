#include "io/file_error.hpp"

#include <cerrno>

namespace jhc {

FileError LastSystemError(FileOperation operation, const std::filesystem::path& path) {
  // A call that failed without saying why still fails: EIO stands in.
  const int code = errno != 0 ? errno : EIO;
  return {operation, path, std::error_code(code, std::generic_category())};
}

}  // namespace jhc
