#include "settings/data_folder_lock.hpp"

namespace jhc {

DataFolderLockResult DataFolderLock::take(const std::filesystem::path& folder) {
  const FileOutcome taken = m_lock.take(folder / kDataFolderLockFileName);
  if (taken) return DataFolderLockResult::Held;
  return taken.error().heldElsewhere() ? DataFolderLockResult::InUse : DataFolderLockResult::Failed;
}

}  // namespace jhc
