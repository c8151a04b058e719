#pragma once
// The collection mode word that Add-to-list reads at the moment of the click.
#include <optional>
#include <string_view>

namespace jhc {

enum class CollectionMode { SingleItem, Shop, List };

// "单品", "店铺", "列表".
std::string_view ModeWord(CollectionMode mode);
std::optional<CollectionMode> ParseModeWord(std::string_view word);

}  // namespace jhc
