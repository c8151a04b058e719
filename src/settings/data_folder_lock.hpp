#pragma once
// The desktop program's hold on its data folder: one program at a time
// keeps the list and the options there. An flock on a file in the folder,
// released when the holder ends, however it ends.
#include <filesystem>

#include "io/file_lock.hpp"

namespace jhc {

inline constexpr const char* kDataFolderLockFileName = "juhuocang.lock";
// Followed by the folder (GBK), in the message box of a second start.
inline constexpr const char* kDataFolderInUseMessage = "聚货仓已经在使用这个数据文件夹，请先退出它：";

enum class DataFolderLockResult {
  Held,    // this object holds the folder until it goes
  InUse,   // another holder has it
  Failed,  // the lock file cannot be made (a read-only folder): nothing held
};

class DataFolderLock {
 public:
  DataFolderLockResult take(const std::filesystem::path& folder);
  bool held() const { return m_lock.held(); }

 private:
  FileLock m_lock;
};

}  // namespace jhc
