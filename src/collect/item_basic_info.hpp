#pragma once
// The first steps of collecting one item: what the item answer, the mobile
// detail service and the stock service say about title, category, properties,
// food safety, location, price and quantity. Pure functions over GBK texts.
#include <string>
#include <string_view>

namespace jhc {

// The answer comes from the mall channel when it names it (case respected).
bool IsMallAnswer(std::string_view itemAnswer);

// The title, searched from byte 5000 on (the page head carries other "title"
// keys), with every HTML character reference read as its character (what
// GBK lacks stays carried as a reference).
std::string ExtractTitle(std::string_view itemAnswer);

std::string ExtractCategoryId(std::string_view itemAnswer);

// The address of the mobile detail service for an item.
std::string MobileDetailAddress(std::string_view mobileDetailHost, std::string_view itemId);

// name:value; for every value of the mobile detail's property list, values
// split at commas, a ";" inside a value kept as "//".
std::string DetailPropsFromMobileJson(std::string_view mobileDetailJson);
// Whether the answer holds the property list at all (an empty one too).
bool HoldsDetailProps(std::string_view mobileDetailJson);

// The food-safety cell: every key always present, missing dates as 100-01-01,
// commas full-width because the cell is written without quotes.
std::string FoodSafetyText(std::string_view detailProps, std::string_view itemAnswer, bool isMall);

// A date text such as "2015-08-03" (also "/" or "." between the parts, with
// or without leading zeros), "2015年8月3日" or "20150813", a time after it
// ignored; false when it is not a real calendar date.
bool ParseDateText(std::string_view text, int& year, int& month, int& day);
// The date moved by a number of days, in the proleptic Gregorian calendar.
void AddDays(int& year, int& month, int& day, int days);

struct ItemLocation {
  std::string province;
  std::string city;
};
// 黑龙江 and 内蒙古 are the provinces of three characters; the city keeps at
// most 50 characters and falls back to the province (cities like 上海).
ItemLocation SplitLocation(std::string_view location);

struct PriceAndStock {
  std::string province;
  std::string city;
  std::string price;
  std::string quantity;
};
// Location, price and quantity: a mall item has them all in its answer, an
// ordinary item keeps location and quantity in the stock answer.
PriceAndStock ExtractPriceAndStock(std::string_view itemAnswer, std::string_view stockAnswer, bool isMall);
// Whether a stock answer holds the quantity ExtractPriceAndStock reads.
bool HoldsStock(std::string_view stockAnswer);

}  // namespace jhc
