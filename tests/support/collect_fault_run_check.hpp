#pragma once
// The check of a run under faults against the same items collected without
// faults: every row that lacks something against its reference row is named
// by a 信息不全 line of its item that says exactly what it lacks, no line
// names what no row lacks, and every part a line names had a failed request
// of its kind for the item.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "collect/missing_parts.hpp"

namespace jhc::test {

// A cell of a package row by its key in the header's key line.
std::string Cell(const std::vector<std::string>& row, const std::vector<std::string>& keys, const std::string& key);

// What a row of the package holds of each part that a failed request can
// take away, counted so that two rows of one item compare.
struct RowParts {
  std::string description, wireless, quantity, properties;
  int mainPictures = 0, swatches = 0, descriptionPictures = 0;
};

RowParts PartsOf(const std::vector<std::string>& row, const std::vector<std::string>& keys);

// The 信息不全 lines of a log by item id, each line's parts as its text (GBK).
std::map<std::string, std::multiset<std::string>> PartialLines(const std::string& log);

// Parses "描述、库存、主图 2 张" back into parts and counts.
MissingParts ParsePartsText(const std::string& text);

// An item as the run without faults collected it: its row, and the parts
// its own line named (a slow machine's time-out there).
struct ReferenceItem {
  RowParts whole;
  MissingParts missing;
};

struct LineCheck {
  long partialRows = 0;               // rows that took a line
  std::vector<std::string> problems;  // UTF-8, one per disagreement
};

// Matches the rows of the faulted run (by item id) with the lines its log
// names (by item id).
LineCheck CheckPartialLines(const std::map<std::string, std::vector<RowParts>>& rows,
                            const std::map<std::string, ReferenceItem>& reference,
                            const std::map<std::string, std::multiset<std::string>>& lines);

// Holds every part a line names to a failed request of its kind for the
// item: failedTargets are the targets the marketplace faulted and the
// addresses this side saw fail; ids the items of the run.
std::vector<std::string> CheckNamedPartsFailed(const std::map<std::string, std::multiset<std::string>>& lines,
                                               const std::vector<std::string>& failedTargets,
                                               const std::vector<std::string>& ids,
                                               const std::map<std::string, ReferenceItem>& reference);

}  // namespace jhc::test
