#include "collect/missing_parts.hpp"

#include <utility>

namespace jhc {

namespace {

const std::pair<MissingPart, const char*> kNamed[] = {
    {MissingPart::Description, "描述"},
    {MissingPart::WirelessDescription, "无线描述"},
    {MissingPart::Stock, "库存"},
    {MissingPart::CategoryProperties, "类目属性"},
};

}  // namespace

std::string MissingPartsText(const MissingParts& missing) {
  std::string text;
  const auto append = [&text](const std::string& part) { text += (text.empty() ? "" : "、") + part; };
  for (const auto& [part, name] : kNamed)
    if (missing.has(part)) append(name);
  const std::pair<int, const char*> pictures[] = {
      {missing.mainPictures, "主图"},
      {missing.salePropertyPictures, "销售属性图片"},
      {missing.descriptionPictures, "描述图片"},
  };
  for (const auto& [count, name] : pictures)
    if (count > 0) append(std::string(name) + " " + std::to_string(count) + " 张");
  return text;
}

std::string MissingReasonsText(const MissingParts& missing) {
  std::string text;
  for (const auto& [part, name] : kNamed)
    if (missing.has(part) && !missing.reason(part).empty())
      text += (text.empty() ? "" : "；") + std::string(name) + " " + missing.reason(part);
  return text;
}

std::string PartialItemLogLine(const std::string& itemId, const MissingParts& missing) {
  const std::string reasons = MissingReasonsText(missing);
  return "  宝贝ID：" + itemId + " 信息不全：" + MissingPartsText(missing) +
         (reasons.empty() ? "" : "  原因：" + reasons) + "\r\n";
}

std::string UnusableAnswerReason(const TransferOutcome& outcome) {
  std::string reason = TransferReasonText(outcome);
  return reason.empty() ? "应答不是宝贝数据" : reason;
}

}  // namespace jhc
