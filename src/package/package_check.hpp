#pragma once
// What in a Taobao Assistant import file would hurt its import, row by row:
// the checks a seller would otherwise learn of only from Taobao Assistant's
// refusals. Works on any file of the three layouts (PackageFile); pictures
// are looked for where Taobao Assistant looks for them, in the folder
// beside the CSV named after it.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "package/package_reader.hpp"

namespace jhc {

enum class PackageProblemKind {
  TitleEmpty,
  TitleTooLong,  // over kTitleMaxBytes in GBK
  DescriptionEmpty,
  NoMainPicture,
  PictureMissing,  // a picture the picture cell names
  PictureEmpty,
  PictureNotAccepted,  // not JPEG, PNG or GIF by its bytes
  ReferenceMissing,    // a file the description or mobile description refers to
  ReferenceLocalPath,  // a path of this computer in a package made for a Windows folder
  PairWithoutId,       // a property pair, input id or SKU path without its id
  PriceNotPositive,
  QuantityNotPositive,
  SkuPriceNotPositive,
  SkuPriceOutOfRange,  // the item's price outside its SKUs' prices
  SkuStockMismatch,    // the item's quantity is not the sum of its SKUs' stock
  Unencodable,         // a character the layout cannot hold
  CellCount,           // not as many cells as the header has columns
  Quoting,             // a quote out of place: cells may have shifted
};

inline constexpr std::size_t kTitleMaxBytes = 60;

struct PackageProblem {
  PackageProblemKind kind = PackageProblemKind::TitleEmpty;
  std::size_t row = 0;  // 0-based index into PackageFile::rows
  std::string text;     // GBK, one line: the row's line and id, then what is wrong
  std::string what;     // GBK, what is wrong alone
};

struct PackageCheckOptions {
  // The Windows folder the package is to be carried to (the seller option
  // "淘宝助理电脑上的数据包文件夹"), GBK; empty when none is set. When
  // empty and a description refers to a Windows folder, the package is
  // taken as made for one.
  std::string windowsFolder;
};

// Where the check finds a package's files.
struct PackagePlace {
  std::filesystem::path csv;
  std::filesystem::path pictureFolder;  // the CSV's path without ".csv"
  explicit PackagePlace(std::filesystem::path csvFile);
};

struct PackageCheck {
  PackageReadFailure failure = PackageReadFailure::None;
  std::string error;  // GBK, why the file could not be read
  PackageLayout layout = PackageLayout::V5X;
  std::size_t rows = 0;
  std::size_t rowsWithProblems = 0;
  std::vector<PackageProblem> problems;  // by row, each row's in the order of the columns they concern
  bool readable() const { return failure == PackageReadFailure::None; }
  bool clean() const { return readable() && problems.empty(); }
};

PackageCheck CheckPackageFile(const std::filesystem::path& csv, const PackageCheckOptions& options);
// The same over a file already read.
PackageCheck CheckPackage(const PackageFile& file, const PackagePlace& place, const PackageCheckOptions& options);

// One line for the end of a check (GBK): "共 N 行，M 行有问题，K 个问题" or
// "共 N 行，没有发现问题".
std::string PackageCheckSummary(const PackageCheck& check);

// The length of a title as Taobao counts it, in GBK bytes: in the current
// layout a character GBK lacks (carried as "&#N;") counts as two; in the GBK
// layouts such a reference is text as it stands.
std::size_t TitleBytes(std::string_view title, PackageLayout layout);

// The main pictures and sale-property pictures a picture cell names.
struct PackagePicture {
  std::string name;     // the file name without ".tbi"
  bool main = false;    // a main picture (else a sale-property picture)
  std::string address;  // the web address after "|" of a picture already online; empty for a local one
};
std::vector<PackagePicture> PackagePictures(std::string_view pictureCell);

// One SKU of a SKU cell: "price:stock:code:path;".
struct PackageSku {
  std::string price;
  std::string stock;
  std::string code;
  std::vector<std::pair<std::string, std::string>> path;  // pid, vid
};
std::vector<PackageSku> PackageSkus(std::string_view skuCell);

// The picture files a description or mobile description refers to: the
// value of every src= and background= attribute and the text of every
// <img> element, as written (GBK).
std::vector<std::string> ReferencedPictures(std::string_view html);
// Where those values stand in the text: offset and length of each, in order.
std::vector<std::pair<std::size_t, std::size_t>> ReferenceSpans(std::string_view html);

// The file of this computer a reference stands for: a path or file address
// of this computer as it is; a Windows path below the Windows folder (or
// below a folder named as the package's picture folder) in the package's
// folder. Nothing for a web address or what cannot be placed.
std::optional<std::filesystem::path> LocalPictureFile(std::string_view reference, const PackagePlace& place,
                                                      const PackageCheckOptions& options);

}  // namespace jhc
