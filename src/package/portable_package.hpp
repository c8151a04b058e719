#pragma once
// A package made to be carried to the Windows machine that runs Taobao
// Assistant: description pictures referring to the folder the package will
// live in there, and the CSV with its picture folder in one zip file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "text/seller_texts.hpp"

namespace jhc {

// The reference Taobao Assistant reads for a picture file: "FILE:///" + the
// Windows folder + the file's path below the local package folder, with
// forward slashes. Nothing when the file is not below that folder. GBK.
std::optional<std::string> PortablePictureAddress(std::string_view windowsFolder, std::string_view localPackageFolder,
                                                  std::string_view localFile);

struct ZipOutcome {
  bool written = false;
  std::filesystem::path zipFile;
  std::string error;  // GBK, names the file
};

// Writes <csv stem>.zip beside the CSV, holding the CSV and the pictures its
// rows name: the files of the picture folder that a picture cell names
// ("NAME:...", NAME.tbi) or a description references by their path below
// the CSV's folder; whatever else lies in the folder (an earlier run's
// pictures) stays out. Same names, UTF-8 with the zip format's UTF-8 flag.
// The zip appears only once complete; what a killed earlier write left
// beside it goes first. When it cannot be written, an older file under its
// name is removed and the error gives libzip's reason.
ZipOutcome WritePackageZip(const std::filesystem::path& csvFile, const std::filesystem::path& pictureFolder);

// Removes the temporary files a killed zip write left beside zipFile
// (NAME.zip followed by a dot and six letters or digits), nothing else.
void RemoveZipWriteLeftovers(const std::filesystem::path& zipFile);

// Before a package's CSV is written into its folder: the zip under the
// package's zip name goes (a zip of an earlier run would pass for this
// one's), and so do the temporary files of zip writes killed before this
// run (any "*.zip.XXXXXX" regular file last written before runStart),
// whatever package they were for. Empty, or what could not be removed (GBK).
std::string ClearStaleZips(const std::filesystem::path& csvFile, std::filesystem::file_time_type runStart);

}  // namespace jhc
