#pragma once
// The main pictures and the sale-property swatches of an item, saved as
// ".tbi" files in the picture folder, and the picture cell that names them.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "collect/collect_environment.hpp"
#include "collect/picture_namer.hpp"
#include "collect/picture_queue.hpp"
#include "io/file_error.hpp"
#include "package/package_layout.hpp"

namespace jhc {

// Saves a picture file: created once when the name is new (the usual case),
// put in place of the file through a temporary one when the name is taken
// (the same picture of another item, an earlier run's file). No flush of its
// own: one flush for the whole package comes before the CSV is written.
FileOutcome SavePictureFile(const std::filesystem::path& path, std::string_view bytes);

// Where an item's pictures go, and whose they are (for the log).
struct PictureTarget {
  std::string_view picFolder;  // GBK: OutputFolder + PackageName
  std::string_view itemId;
};

// The main-picture addresses of the answer, in order ("http:" + the address
// between the markers of the item's kind).
std::vector<std::string> MainPictureAddresses(std::string_view itemAnswer, bool isMall);

// A sale-property option with a swatch: its pid:vid text and the swatch's address.
struct SalePropertySwatch {
  std::string dataValue;
  std::string address;
};
std::vector<SalePropertySwatch> SalePropertySwatches(std::string_view itemAnswer);

// The first tries of the main pictures, then of the swatches, in the order
// the two steps take them.
std::vector<PictureRequest> ItemPictureRequests(std::string_view itemAnswer, bool isMall);

// A picture that comes back empty is fetched once more; one that still has
// no content (or cannot be saved) is logged with the item id and its address
// and left out of the cell.

// Main pictures: entries NAME:K:I:|; with K 0 in the 4.X layout, 1 in 5.X,
// and I the position among the pictures kept.
std::string CollectMainPictures(std::string_view itemAnswer, bool isMall, PackageLayout layout, PictureNamer& namer,
                                const PictureTarget& target, const ItemPosition& position, CollectEnvironment& env);

// Swatches: entries NAME:J:0:pid:vid|; with J 1 when the 4.X layout is chosen
// on the settings page right now, 2 otherwise.
std::string CollectSalePropertyPictures(std::string_view itemAnswer, bool fourXSelected, PictureNamer& namer,
                                        const PictureTarget& target, const ItemPosition& position,
                                        CollectEnvironment& env);

}  // namespace jhc
