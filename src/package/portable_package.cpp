#include "package/portable_package.hpp"

#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "io/file_io.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

// The largest CSV whose pictures the zip looks for (far above any package).
constexpr std::size_t kMostCsvBytes = std::size_t{4} << 30;

std::string ForwardSlashes(std::string_view text) {
  // "\\" is never a GBK trail byte's twin here: trail bytes start at 0x40,
  // but 0x5C is one, so the walk goes by characters.
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = GbkCharLength(text, i);
    if (n == 1 && text[i] == '\\') {
      out += '/';
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// libzip writes the archive to NAME.XXXXXX beside it (six letters or digits)
// and renames it into place once whole.
bool IsZipWriteLeftover(const std::string& name, const std::string& zipName) {
  constexpr std::size_t kSuffix = 6;
  if (name.size() != zipName.size() + 1 + kSuffix || name.compare(0, zipName.size(), zipName) != 0 ||
      name[zipName.size()] != '.')
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(zipName.size() + 1), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The same for a zip of any name: "X.zip.XXXXXX".
bool IsAnyZipWriteLeftover(const std::string& name) {
  constexpr std::size_t kTail = sizeof ".zip.XXXXXX" - 1;
  return name.size() > kTail && name.compare(name.size() - kTail, 5, ".zip.") == 0 &&
         IsZipWriteLeftover(name, name.substr(0, name.size() - 7));
}

// What a package's CSV names of its picture folder, read in one pass: the
// words before a ":" (the picture cells' "NAME:1:0:|;"), and the paths that
// start with the picture folder's name and a "/" (the descriptions'
// references, local or portable, end below the CSV's folder that way), in
// UTF-8 as the files' names on the disk are.
struct PackageReferences {
  std::set<std::string> cellNames;
  std::set<std::string> paths;  // relative to the CSV's folder, "/" between parts
};

PackageReferences ReadPackageReferences(const std::string& csvBytes, const std::string& pictureFolderName) {
  const std::string text =
      csvBytes.starts_with("\xFF\xFE") ? Utf16LeToUtf8(std::string_view(csvBytes).substr(2)) : GbkToUtf8(csvBytes);
  PackageReferences found;
  auto isNameByte = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-'; };
  for (std::size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
    std::size_t begin = colon;
    while (begin > 0 && isNameByte(text[begin - 1])) --begin;
    if (begin < colon) found.cellNames.insert(text.substr(begin, colon - begin));
  }
  const std::string prefix = pictureFolderName + "/";
  constexpr std::string_view kEnds = "\"'<>()| \t\r\n";
  for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
    std::size_t end = at + prefix.size();
    while (end < text.size() && kEnds.find(text[end]) == std::string_view::npos) ++end;
    found.paths.insert(text.substr(at, end - at));
  }
  return found;
}

// The reason libzip gives, in brackets, or nothing.
std::string Reason(const char* message) {
  if (message == nullptr || *message == '\0') return {};
  return std::string("（") + message + "）";
}

}  // namespace

std::optional<std::string> PortablePictureAddress(std::string_view windowsFolder, std::string_view localPackageFolder,
                                                  std::string_view localFile) {
  const auto folder = NormaliseWindowsFolder(windowsFolder);
  if (!folder) return std::nullopt;
  std::string base(localPackageFolder);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (localFile.size() <= base.size() + 1 || localFile.substr(0, base.size()) != base || localFile[base.size()] != '/')
    return std::nullopt;
  return "FILE:///" + *folder + ForwardSlashes(localFile.substr(base.size()));
}

std::string ClearStaleZips(const std::filesystem::path& csvFile, std::filesystem::file_time_type runStart) {
  std::filesystem::path zipFile = csvFile;
  zipFile.replace_extension(".zip");
  std::filesystem::path folder = csvFile.parent_path();
  if (folder.empty()) folder = ".";
  std::string problems;
  std::error_code ec;
  const auto type = std::filesystem::symlink_status(zipFile, ec).type();
  if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink) {
    if (!std::filesystem::remove(zipFile, ec) || ec)
      problems += "旧压缩包无法删除：" + PathToGbk(zipFile) + Reason(Utf8ToGbk(ec.message()).c_str());
  }
  std::vector<std::filesystem::path> leftovers;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    std::error_code fileEc;
    if (!IsAnyZipWriteLeftover(it->path().filename().string()) || !it->is_regular_file(fileEc)) continue;
    // One started during this run may be another instance's zip in the making.
    const auto written = std::filesystem::last_write_time(it->path(), fileEc);
    if (!fileEc && written < runStart) leftovers.push_back(it->path());
  }
  for (const std::filesystem::path& file : leftovers) std::filesystem::remove(file, ec);
  return problems;
}

void RemoveZipWriteLeftovers(const std::filesystem::path& zipFile) {
  const std::string zipName = zipFile.filename().string();
  std::filesystem::path folder = zipFile.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  std::vector<std::filesystem::path> leftovers;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (IsZipWriteLeftover(it->path().filename().string(), zipName) && it->is_regular_file(ec))
      leftovers.push_back(it->path());
  }
  for (const std::filesystem::path& file : leftovers) std::filesystem::remove(file, ec);
}

ZipOutcome WritePackageZip(const std::filesystem::path& csvFile, const std::filesystem::path& pictureFolder) {
  ZipOutcome outcome;
  outcome.zipFile = csvFile;
  outcome.zipFile.replace_extension(".zip");
  const std::string zipName = PathToGbk(outcome.zipFile);
  RemoveZipWriteLeftovers(outcome.zipFile);
  // A zip of an earlier run under the name would pass for this run's: it goes
  // whenever this one cannot be written.
  struct StaleZip {
    const ZipOutcome& outcome;
    ~StaleZip() {
      std::error_code ec;
      if (!outcome.written && !std::filesystem::is_directory(outcome.zipFile, ec))
        std::filesystem::remove(outcome.zipFile, ec);
    }
  } stale{outcome};

  int error = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open(outcome.zipFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
  if (!archive) {
    zip_error_t reason;
    zip_error_init_with_code(&reason, error);
    outcome.error = "压缩包写入失败：" + zipName + Reason(zip_error_strerror(&reason));
    zip_error_fini(&reason);
    return outcome;
  }
  // Paths in the archive are relative to the CSV's folder.
  const std::filesystem::path root = csvFile.parent_path();
  std::vector<std::filesystem::path> files{csvFile};
  std::error_code ec;
  if (std::filesystem::is_directory(pictureFolder, ec)) {
    std::string csvBytes;
    if (!ReadFileUpTo(csvFile, kMostCsvBytes, csvBytes)) {
      outcome.error = "压缩包写入失败：" + zipName + "（数据包读取失败：" + PathToGbk(csvFile) + "）";
      return outcome;
    }
    const PackageReferences named = ReadPackageReferences(csvBytes, pictureFolder.filename().string());
    std::vector<std::filesystem::path> pictures;
    for (auto it = std::filesystem::recursive_directory_iterator(pictureFolder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const std::filesystem::path& file = it->path();
      const bool cellPicture = file.parent_path() == pictureFolder && file.extension() == ".tbi" &&
                               named.cellNames.contains(file.stem().string());
      if (cellPicture || named.paths.contains(file.lexically_relative(root).generic_string())) pictures.push_back(file);
    }
    if (ec) {
      outcome.error = "图片文件夹读取失败：" + PathToGbk(pictureFolder);
      return outcome;
    }
    std::sort(pictures.begin(), pictures.end());
    files.insert(files.end(), pictures.begin(), pictures.end());
  }
  for (const std::filesystem::path& file : files) {
    const std::string name = file.lexically_relative(root).generic_string();
    zip_source_t* source = zip_source_file(archive.get(), file.c_str(), 0, -1);
    if (source == nullptr ||
        zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      if (source != nullptr) zip_source_free(source);
      outcome.error =
          "压缩包写入失败：" + zipName + "（" + PathToGbk(file) + "）" + Reason(zip_strerror(archive.get()));
      return outcome;
    }
  }
  // zip_close writes a temporary file beside the target and renames it.
  if (zip_close(archive.get()) != 0) {
    outcome.error = "压缩包写入失败：" + zipName + Reason(zip_strerror(archive.get()));
    return outcome;
  }
  // zip_close has freed the archive.
  static_cast<void>(archive.release());
  // libzip does not flush: the zip lasts once it and its folder are on the disk.
  FileOutcome flushed = FlushFile(outcome.zipFile);
  if (flushed) flushed = FlushFile(outcome.zipFile.parent_path().empty() ? "." : outcome.zipFile.parent_path());
  if (!flushed) {
    outcome.error = "压缩包写入失败：" + zipName + Reason(flushed.error().reason().c_str());
    return outcome;
  }
  outcome.written = true;
  return outcome;
}

}  // namespace jhc
