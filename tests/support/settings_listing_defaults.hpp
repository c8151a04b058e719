#pragma once
// Listing defaults with one field (or the location pair) set and the rest
// off, for the tables of cases of the listing-default tests.
#include <string>
#include <utility>

#include "settings/listing_defaults.hpp"

namespace jhc::test {

inline ListingDefaults OuterIdFromSource() {
  ListingDefaults l;
  l.outerIdFromSource = true;
  return l;
}

inline ListingDefaults PostageId(std::string id) {
  ListingDefaults l;
  l.postageId = std::move(id);
  return l;
}

inline ListingDefaults Location(std::string province, std::string city) {
  ListingDefaults l;
  l.province = std::move(province);
  l.city = std::move(city);
  return l;
}

inline ListingDefaults ShopCategories(std::string ids) {
  ListingDefaults l;
  l.shopCategories = std::move(ids);
  return l;
}

}  // namespace jhc::test
