#pragma once
// The core names file types in the Windows file-dialog form:
// "description|patterns|description|patterns", patterns joined by ";".
// File dialogs take one entry per type, "description (pattern pattern)".
#include <string>
#include <string_view>
#include <vector>

namespace jhc {

// One entry per description/patterns pair, in order. A description that
// already ends with its patterns in parentheses is kept as it is; a pair
// with no patterns is dropped.
std::vector<std::string> FileDialogFilters(std::string_view filter);

// "txt" for ".txt" or "txt": the suffix a dialog appends to a bare name.
std::string DefaultSuffix(std::string_view extension);

enum class FileEntryKind { Folder, File };

// The type column of a file dialog: "文件夹" for a folder; for a file the
// description of the filter entry whose pattern it matches ("宝贝列表文件"),
// else the type the system knows (knownType, UTF-8 or GBK as the caller
// gives), else its suffix in capitals with " 文件", else "文件". GBK.
std::string FileTypeText(std::string_view filter, FileEntryKind kind, std::string_view fileName,
                         std::string_view knownType);

}  // namespace jhc
