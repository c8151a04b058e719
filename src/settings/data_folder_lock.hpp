#pragma once
// The desktop program's hold on its data folder: one program at a time
// keeps the list and the options there. An flock on a file in a folder of
// this user that can always be written ($XDG_RUNTIME_DIR/juhuocang/, keyed by
// the data folder's real path) and, where the data folder can hold one, on
// a file in the data folder too; released when the holder ends, however it
// ends.
#include <filesystem>
#include <memory>
#include <string>

#include "io/file_lock.hpp"

namespace jhc {

inline constexpr const char* kDataFolderLockFileName = "juhuocang.lock";
// Followed by the folder (GBK), in the message box of a second start.
inline constexpr const char* kDataFolderInUseMessage = "聚货仓已经在使用这个数据文件夹，请先退出它：";

// A data folder's name in places shared by every data folder: a digest of
// its real path (links resolved), so two spellings of one folder meet.
std::string DataFolderKey(const std::filesystem::path& folder);

// This user's folder for the program's runtime files: $XDG_RUNTIME_DIR/juhuocang,
// or /tmp/juhuocang-UID when there is none; made (mode 0700) when missing.
// Empty when neither can be made or the one there is not this user's own.
std::filesystem::path UserRuntimeFolder();

enum class DataFolderLockResult {
  Held,    // this object holds the folder until it goes
  InUse,   // another holder has it
  Failed,  // no lock file could be made anywhere (or the folder is missing): nothing held
};

class DataFolderLock {
 public:
  DataFolderLockResult take(const std::filesystem::path& folder);
  bool held() const { return (m_runtime && m_runtime->held()) || (m_folder && m_folder->held()); }

 private:
  std::unique_ptr<FileLock> m_runtime;  // in the user's runtime folder
  std::unique_ptr<FileLock> m_folder;   // in the data folder itself
};

}  // namespace jhc
