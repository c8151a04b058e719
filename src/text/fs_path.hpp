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
// Writes to a temporary name in the same folder, then renames it over the
// target, so a crash never leaves half a file.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace jhc
