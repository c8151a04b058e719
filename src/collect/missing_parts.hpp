#pragma once
// What an item's row lacks because a request for it failed (a transfer
// error, a time-out, an answer over its cap, without its markers or
// otherwise unusable), as opposed to what the item simply does not have.
#include <cstdint>
#include <string>

namespace jhc {

enum class MissingPart : std::uint8_t {
  Description,          // the description source
  WirelessDescription,  // the mobile description
  Stock,                // the stock service: location, quantity, SKU stock
  CategoryProperties,   // the mobile detail or the category's definitions
};

struct MissingParts {
  // The parts, one bit each by MissingPart.
  std::uint8_t parts = 0;
  // Pictures left out after their retries (or that could not be saved).
  int mainPictures = 0;
  int salePropertyPictures = 0;
  int descriptionPictures = 0;

  void add(MissingPart part) { parts |= Bit(part); }
  bool has(MissingPart part) const { return (parts & Bit(part)) != 0; }
  bool any() const { return parts != 0 || mainPictures + salePropertyPictures + descriptionPictures > 0; }
  bool operator==(const MissingParts&) const = default;

 private:
  static std::uint8_t Bit(MissingPart part) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(part)); }
};

// The parts for the log, joined by "、" (GBK): "描述、库存、主图 2 张".
std::string MissingPartsText(const MissingParts& missing);

// The log line of an item with missing parts (without the time stamp).
std::string PartialItemLogLine(const std::string& itemId, const MissingParts& missing);

}  // namespace jhc
