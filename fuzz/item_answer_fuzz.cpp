// fuzz-runs: 2000
// The per-item readers one by one over hostile answers: basic information,
// the mobile detail's property list, food safety, dates, location, price and
// stock, the category mapping and both SKU maps. Each result keeps the shape
// the package cells expect.
#include <cstdint>
#include <string>

#include "collect/category_props.hpp"
#include "collect/item_basic_info.hpp"
#include "support/fuzz_support.hpp"
#include "text/codepage.hpp"
#include "text/gbk.hpp"

using namespace jhc;

namespace {

enum Part : std::size_t { Flags, Answer, MobileDetail, Definitions, Stock, DateOrPlace, Count };

bool OnlyDigitsAndCommas(std::string_view s) {
  for (const char c : s)
    if (!(c == ',' || (c >= '0' && c <= '9'))) return false;
  return true;
}

void CheckDates(std::string_view text, unsigned bits) {
  int year = 0, month = 0, day = 0;
  if (!ParseDateText(text, year, month, day)) return;
  fuzz::Check(year >= 100 && month >= 1 && month <= 12 && day >= 1 && day <= 31, "a date that is no date",
              std::string(text));
  const int shift = static_cast<int>(bits) * 997 - 100000;
  int y = year, m = month, d = day;
  AddDays(y, m, d, shift);
  AddDays(y, m, d, -shift);
  fuzz::Check(y == year && m == month && d == day, "moving a date there and back changed it", std::string(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, Count);
  const unsigned bits = parts[Flags].empty() ? 0u : static_cast<unsigned char>(parts[Flags][0]);
  const std::string& answer = parts[Answer];
  const bool isMall = IsMallAnswer(answer);

  (void)ExtractTitle(answer);
  const std::string cid = ExtractCategoryId(answer);
  (void)cid;

  const std::string detailProps = DetailPropsFromMobileJson(Utf8ToGbk(parts[MobileDetail]));
  if (!detailProps.empty()) fuzz::Check(detailProps.back() == ';', "the property list does not end in ';'");

  const std::string food = FoodSafetyText(detailProps, answer, isMall);
  fuzz::Check(food.find(',') == std::string::npos, "the food-safety cell holds an ASCII comma", food);

  CheckDates(parts[DateOrPlace], bits);
  const ItemLocation place = SplitLocation(parts[DateOrPlace]);
  fuzz::Check(parts[DateOrPlace].compare(0, place.province.size(), place.province) == 0,
              "the province is not where the location starts");
  fuzz::Check(place.city.size() <= 100, "the city is longer than 50 characters", place.city);
  if (!place.province.empty()) fuzz::Check(!place.city.empty(), "a province without a city");

  const PriceAndStock stock = ExtractPriceAndStock(answer, parts[Stock], isMall);
  (void)stock;

  const PropertyMapping mapping =
      MapDetailProps(detailProps, Utf8ToGbk(parts[Definitions]), answer, (bits & 1) ? !isMall : isMall);
  fuzz::Check(OnlyDigitsAndCommas(mapping.inputPids), "custom property ids that are not numbers", mapping.inputPids);

  const std::string mallSkus = MallSkuList(answer);
  fuzz::Check(!mallSkus.empty() && mallSkus.back() == ';', "the mall SKU list is not closed by ';'");
  const std::vector<OrdinarySku> skus = OrdinarySkus(answer);
  const std::string ordinary = OrdinarySkuList(skus, parts[Stock]);
  fuzz::Check(!ordinary.empty() && ordinary.back() == ';', "the SKU list is not closed by ';'");
  const std::string stockAddress = StockServiceAddress(answer);
  if (!stockAddress.empty()) fuzz::Check(stockAddress.rfind("https:", 0) == 0, "a stock address that is not https");
  return 0;
}
