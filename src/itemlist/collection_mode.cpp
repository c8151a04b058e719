#include "itemlist/collection_mode.hpp"

namespace jhc {

std::string_view ModeWord(CollectionMode mode) {
  switch (mode) {
    case CollectionMode::SingleItem:
      return "单品";
    case CollectionMode::Shop:
      return "店铺";
    case CollectionMode::List:
      return "列表";
  }
  return "单品";
}

std::optional<CollectionMode> ParseModeWord(std::string_view word) {
  for (CollectionMode m : {CollectionMode::SingleItem, CollectionMode::Shop, CollectionMode::List})
    if (ModeWord(m) == word) return m;
  return std::nullopt;
}

}  // namespace jhc
