#pragma once
// The file-system edge: core paths are GBK text, the disk speaks UTF-8.
#include <filesystem>
#include <string>
#include <string_view>

namespace jhc {

std::filesystem::path GbkToPath(std::string_view gbk);
std::string PathToGbk(const std::filesystem::path& path);

// The platform's separator as GBK text, where the system joins folders.
inline constexpr char kPathSeparator = '/';
std::string JoinPath(std::string_view folder, std::string_view name);

// Whole-file helpers; false / nullopt on failure, never throwing.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Whether a whole-file write waits for the disk before the file appears.
enum class Durability {
  Flushed,   // fsync before the file takes its name
  Deferred,  // no flush of its own: a later FlushFileSystemOf covers it
};

// Which temporary file a whole-file write goes through.
enum class TempFile {
  Unnamed,  // O_TMPFILE, linked into place: a killed write leaves nothing
  Named,    // a named file renamed into place: what file systems without O_TMPFILE get
};

// Writes the bytes to a temporary file in the same folder and puts it in
// place of the target, so a crash never leaves half a file. The unnamed
// temporary file falls back to a named one where the file system lacks it.
// On failure errno tells why and nothing is left behind.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         Durability durability = Durability::Flushed, TempFile temp = TempFile::Unnamed);

// Flushes the file system holding the path (files and folders written with
// Durability::Deferred), then the folder itself. False when either fails.
bool FlushFileSystemOf(const std::filesystem::path& folder);

}  // namespace jhc
