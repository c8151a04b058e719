#pragma once
// Whole files on the disk. Every call returns what happened: done, or the
// step that failed with its path and the system's reason. Never throws.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "io/file_error.hpp"

namespace jhc {

FileOutcome ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Reads the whole file into bytes, but never more than maxBytes: a longer
// file (or an endless one, such as a device) fails as tooLarge() and bytes
// is left empty.
FileOutcome ReadFileUpTo(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes);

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
// On failure nothing is left behind.
FileOutcome WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                Durability durability = Durability::Flushed, TempFile temp = TempFile::Unnamed);

// Writes a file that must not exist yet (never over one that appeared
// meanwhile); a file that cannot be written whole is removed again.
FileOutcome WriteNewFile(const std::filesystem::path& path, std::string_view bytes);

// Flushes the file system holding the path (files and folders written with
// Durability::Deferred), then the folder itself.
FileOutcome FlushFileSystemOf(const std::filesystem::path& folder);

// Flushes one file or folder to the disk.
FileOutcome FlushFile(const std::filesystem::path& path);

}  // namespace jhc
