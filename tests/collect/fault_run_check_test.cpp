// The fault run's own check (support/collect_fault_run_check.hpp) on small
// hand-made runs: it must pass a run whose lines say what their rows lack
// and catch one whose lines do not.
#include "support/collect_fault_run_check.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "text/codepage.hpp"

namespace jhc {
namespace {

using test::ReferenceItem;
using test::RowParts;

constexpr const char* kId = "520000000101";

RowParts WholeRow() {
  RowParts p;
  p.description = "<p>desc</p>";
  p.wireless = "<wapDesc><txt>w</txt></wapDesc>";
  p.quantity = "5";
  p.properties = "1:2|in|alias";
  p.mainPictures = 3;
  p.swatches = 1;
  p.descriptionPictures = 2;
  return p;
}

MissingParts Parts(std::initializer_list<MissingPart> parts, int mainPictures = 0, int descriptionPictures = 0) {
  MissingParts m;
  for (MissingPart p : parts) m.add(p);
  m.mainPictures = mainPictures;
  m.descriptionPictures = descriptionPictures;
  return m;
}

struct LineCase {
  const char* name;
  RowParts got;                   // the faulted run's row
  MissingParts referenceMissing;  // what the run without faults itself lost
  std::vector<MissingParts> lines;
  bool agrees;
  long partialRows;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

RowParts Without(void (*change)(RowParts&)) {
  RowParts p = WholeRow();
  change(p);
  return p;
}

const LineCase kLineCases[] = {
    {"WholeRowWithoutLine", WholeRow(), {}, {}, true, 0},
    {"LostStockNamed", Without([](RowParts& p) { p.quantity.clear(); }), {}, {Parts({MissingPart::Stock})}, true, 1},
    {"LostStockButDescriptionNamed",
     Without([](RowParts& p) { p.quantity.clear(); }),
     {},
     {Parts({MissingPart::Description})},
     false,
     0},
    {"LostStockWithoutLine", Without([](RowParts& p) { p.quantity.clear(); }), {}, {}, false, 0},
    {"WholeRowButALineNamesStock", WholeRow(), {}, {Parts({MissingPart::Stock})}, false, 0},
    {"LostAPictureNamedWithItsCount", Without([](RowParts& p) { p.mainPictures = 2; }), {}, {Parts({}, 1)}, true, 1},
    {"LostAPictureNamedWithAnotherCount",
     Without([](RowParts& p) { p.mainPictures = 2; }),
     {},
     {Parts({}, 2)},
     false,
     0},
    // A description that did not come takes its pictures with it: naming
    // them or not is left open.
    {"LostDescriptionWithItsPictures",
     Without([](RowParts& p) { p.description.clear(), p.descriptionPictures = 1; }),
     {},
     {Parts({MissingPart::Description})},
     true,
     1},
    // The reference run lost the stock itself: no reference for it, named or not.
    {"ReferenceLostStockRowLostItUnnamed",
     Without([](RowParts& p) { p.quantity.clear(); }),
     Parts({MissingPart::Stock}),
     {},
     true,
     0},
    {"ReferenceLostStockRowLostItNamed",
     Without([](RowParts& p) { p.quantity.clear(); }),
     Parts({MissingPart::Stock}),
     {Parts({MissingPart::Stock})},
     true,
     1},
    // The reference run's own missing pictures count as missing here too.
    {"ReferenceLostTwoPicturesRowTheSame", WholeRow(), Parts({}, 0, 2), {Parts({}, 0, 2)}, true, 1},
    {"ReferenceLostTwoPicturesLineNamesNone", WholeRow(), Parts({}, 0, 2), {}, false, 0},
};

class PartialLineCheck : public ::testing::TestWithParam<LineCase> {};

TEST_P(PartialLineCheck, RowsAndLinesAgreeOrAreCaught) {
  const LineCase& c = GetParam();
  std::map<std::string, ReferenceItem> reference;
  reference[kId] = {WholeRow(), c.referenceMissing};
  std::map<std::string, std::multiset<std::string>> lines;
  for (const MissingParts& line : c.lines) lines[kId].insert(MissingPartsText(line));
  const test::LineCheck check = test::CheckPartialLines({{kId, {c.got}}}, reference, lines);
  std::string problems;
  for (const std::string& p : check.problems) problems += p + "\n";
  EXPECT_EQ(check.problems.empty(), c.agrees) << problems;
  EXPECT_EQ(check.partialRows, c.partialRows);
}

INSTANTIATE_TEST_SUITE_P(Cases, PartialLineCheck, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two rows of one item: each takes its own line, whichever order the log has.
TEST(PartialLineCheck, TheRowsOfOneItemEachTakeTheirLine) {
  std::map<std::string, ReferenceItem> reference;
  reference[kId] = {WholeRow(), {}};
  const RowParts noStock = Without([](RowParts& p) { p.quantity.clear(); });
  const RowParts onePictureLess = Without([](RowParts& p) { p.mainPictures = 2; });
  std::map<std::string, std::multiset<std::string>> lines;
  lines[kId] = {MissingPartsText(Parts({}, 1)), MissingPartsText(Parts({MissingPart::Stock}))};
  const test::LineCheck both = test::CheckPartialLines({{kId, {noStock, onePictureLess}}}, reference, lines);
  EXPECT_TRUE(both.problems.empty()) << both.problems.front();
  EXPECT_EQ(both.partialRows, 2);
  // One line for the two rows leaves a row unnamed.
  lines[kId] = {MissingPartsText(Parts({MissingPart::Stock}))};
  const test::LineCheck one = test::CheckPartialLines({{kId, {noStock, onePictureLess}}}, reference, lines);
  ASSERT_EQ(one.problems.size(), 1u);
  EXPECT_NE(one.problems[0].find("no line names"), std::string::npos) << one.problems[0];
}

TEST(PartialLineCheck, ARowWithoutReferenceIsAProblem) {
  const test::LineCheck check = test::CheckPartialLines({{kId, {WholeRow()}}}, {}, {});
  ASSERT_EQ(check.problems.size(), 1u);
  EXPECT_NE(check.problems[0].find(kId), std::string::npos);
}

// Every part a line names needs a failed request of its kind for the item.
TEST(NamedPartsFailedCheck, ANamedPartNeedsAFailedRequestOfItsKind) {
  std::map<std::string, std::multiset<std::string>> lines;
  lines[kId] = {MissingPartsText(Parts({MissingPart::Stock}))};
  const std::vector<std::string> ids = {kId, "530000000201"};
  const std::map<std::string, ReferenceItem> reference = {{kId, {WholeRow(), {}}}};
  const std::string stock = std::string("/sib.htm?itemId=") + kId;
  EXPECT_TRUE(test::CheckNamedPartsFailed(lines, {stock}, ids, reference).empty());
  // A failed request of another kind, or of another item, is no reason.
  EXPECT_EQ(test::CheckNamedPartsFailed(lines, {std::string("/cache/wdesc/5.0?id=") + kId}, ids, reference).size(), 1u);
  EXPECT_EQ(test::CheckNamedPartsFailed(lines, {"/sib.htm?itemId=530000000201"}, ids, reference).size(), 1u);
  // Pictures the reference run lost itself are missing without a fault.
  lines[kId] = {MissingPartsText(Parts({}, 0, 2))};
  EXPECT_EQ(test::CheckNamedPartsFailed(lines, {}, ids, reference).size(), 1u);
  const std::map<std::string, ReferenceItem> lostPictures = {{kId, {WholeRow(), Parts({}, 0, 2)}}};
  EXPECT_TRUE(test::CheckNamedPartsFailed(lines, {}, ids, lostPictures).empty());
  // So is a part the reference run's own line names (an item whose category
  // lacks some of its properties names them in every run).
  lines[kId] = {MissingPartsText(Parts({MissingPart::CategoryProperties}))};
  EXPECT_EQ(test::CheckNamedPartsFailed(lines, {}, ids, reference).size(), 1u);
  const std::map<std::string, ReferenceItem> lostProperties = {
      {kId, {WholeRow(), Parts({MissingPart::CategoryProperties})}}};
  EXPECT_TRUE(test::CheckNamedPartsFailed(lines, {}, ids, lostProperties).empty());
}

TEST(FaultRunLog, PartialLinesAndTheirPartsReadBack) {
  const MissingParts parts = Parts({MissingPart::Description, MissingPart::Stock}, 2, 1);
  const std::string log = "12:00:01" + PartialItemLogLine(kId, parts) + "12:00:02  其他行\r\n";
  const auto lines = test::PartialLines(log);
  ASSERT_EQ(lines.count(kId), 1u);
  ASSERT_EQ(lines.at(kId).size(), 1u);
  EXPECT_EQ(test::ParsePartsText(*lines.at(kId).begin()), parts);
}

}  // namespace
}  // namespace jhc
