#pragma once
// The end-of-run cleaning of the gathered rows: promotion tables out of each
// description, links removed or pointed elsewhere. Every step works on one
// row's description cell at a time, so no match can reach into another cell
// or another row, and the cell keeps its safeguards afterwards.
#include <string>
#include <string_view>
#include <vector>

#include "collect/collect_item.hpp"

namespace jhc {

// Removes "<TABLE ...>...</TABLE>" (greedy: first start to last end) from the
// description of every row; rows whose description cell is not known are
// left alone.
void RemovePromotionTables(std::vector<GatheredRow>& rows);

// "<a ...>" and "</a>" removed from every description, ignoring case.
void RemoveLinks(std::vector<GatheredRow>& rows);
// Every href=""..."" of every description pointed at link (taken literally,
// whatever it holds).
void ReplaceLinks(std::vector<GatheredRow>& rows, std::string_view link);

// The rows as one text, in their order.
std::string JoinRows(const std::vector<GatheredRow>& rows);

}  // namespace jhc
