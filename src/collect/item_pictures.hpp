#pragma once
// The main pictures and the sale-property swatches of an item, saved as
// ".tbi" files in the picture folder, and the picture cell that names them.
#include <string>
#include <string_view>

#include "collect/collect_environment.hpp"
#include "collect/picture_namer.hpp"

namespace jhc {

// Main pictures: entries NAME:K:I:|; with K 0 in the 4.X layout, 1 in 5.X.
std::string CollectMainPictures(std::string_view itemAnswer, bool isMall, int packageVersion, PictureNamer& namer,
                                std::string_view picFolder, const ItemPosition& position, CollectEnvironment& env);

// Swatches: entries NAME:J:0:pid:vid|; with J 1 when the 4.X layout is chosen
// on the settings page right now, 2 otherwise.
std::string CollectSalePropertyPictures(std::string_view itemAnswer, bool fourXSelected, PictureNamer& namer,
                                        std::string_view picFolder, const ItemPosition& position,
                                        CollectEnvironment& env);

}  // namespace jhc
