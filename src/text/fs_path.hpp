#pragma once
// Paths as text: core paths are GBK text, the disk speaks UTF-8. The files
// themselves are read and written by io/file_io.hpp.
#include <filesystem>
#include <string>
#include <string_view>

namespace jhc {

std::filesystem::path GbkToPath(std::string_view gbk);
std::string PathToGbk(const std::filesystem::path& path);

// The platform's separator as GBK text, where the system joins folders.
inline constexpr char kPathSeparator = '/';
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace jhc
