#pragma once
// The end-of-run cleaning of the gathered rows: promotion tables out of each
// description, links removed or pointed elsewhere.
#include <string>
#include <string_view>
#include <vector>

#include "collect/collect_item.hpp"

namespace jhc {

// Removes "<TABLE ...>...</TABLE>" (greedy: first start to last end) from the
// description of every row; rows whose description cell is not known are
// left alone.
void RemovePromotionTables(std::vector<GatheredRow>& rows);

// "<a ...>" and "</a>" removed, ignoring case.
std::string RemoveLinks(std::string_view rows);
// Every href=""...""  pointed at link (taken literally, whatever it holds).
std::string ReplaceLinks(std::string_view rows, std::string_view link);

}  // namespace jhc
