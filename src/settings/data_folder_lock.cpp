#include "settings/data_folder_lock.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace jhc {
namespace {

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

DataFolderLockResult DataFolderLock::take(const std::filesystem::path& folder) {
  if (held()) return DataFolderLockResult::Held;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return DataFolderLockResult::Failed;
  auto runtime = std::make_unique<FileLock>();
  auto own = std::make_unique<FileLock>();
  // The runtime folder's lock can be made whatever the data folder allows;
  // the data folder's own meets a program started without that folder.
  if (const std::filesystem::path runtimeFolder = UserRuntimeFolder(); !runtimeFolder.empty()) {
    const FileOutcome taken = runtime->take(runtimeFolder / (DataFolderKey(folder) + ".lock"));
    if (!taken && taken.error().heldElsewhere()) return DataFolderLockResult::InUse;
  }
  // Refused here, the runtime lock goes with `runtime`.
  const FileOutcome taken = own->take(folder / kDataFolderLockFileName);
  if (!taken && taken.error().heldElsewhere()) return DataFolderLockResult::InUse;
  if (!runtime->held() && !own->held()) return DataFolderLockResult::Failed;
  m_runtime = std::move(runtime);
  m_folder = std::move(own);
  return DataFolderLockResult::Held;
}

}  // namespace jhc
