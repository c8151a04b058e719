#pragma once
// What an item's row lacks because a request for it failed (a transfer
// error, a time-out, an answer over its cap, without its markers or
// otherwise unusable), as opposed to what the item simply does not have.
#include <array>
#include <cstdint>
#include <string>

#include "net/transfer_outcome.hpp"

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
  // Why each part is missing (GBK), by MissingPart; the first reason wins.
  std::array<std::string, 4> reasons{};

  void add(MissingPart part, std::string reason = {}) {
    std::string& kept = reasons[static_cast<std::size_t>(part)];
    if (!has(part) || kept.empty()) kept = std::move(reason);
    parts |= Bit(part);
  }
  const std::string& reason(MissingPart part) const { return reasons[static_cast<std::size_t>(part)]; }
  bool has(MissingPart part) const { return (parts & Bit(part)) != 0; }
  bool any() const { return parts != 0 || mainPictures + salePropertyPictures + descriptionPictures > 0; }
  bool operator==(const MissingParts&) const = default;

 private:
  static std::uint8_t Bit(MissingPart part) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(part)); }
};

// The parts for the log, joined by "、" (GBK): "描述、库存、主图 2 张".
std::string MissingPartsText(const MissingParts& missing);

// Why the parts are missing, for the log (GBK): "库存 证书不受信任；描述 HTTP
// 状态码 404"; empty when no part has a reason.
std::string MissingReasonsText(const MissingParts& missing);

// The log line of an item with missing parts (without the time stamp), the
// reasons after the parts.
std::string PartialItemLogLine(const std::string& itemId, const MissingParts& missing);

// Why an answer is of no use (GBK): the transfer's reason, else "应答不是宝贝
// 数据" for an answer without the markers the step reads.
std::string UnusableAnswerReason(const TransferOutcome& outcome);

}  // namespace jhc
