#include "net/transfer_outcome.hpp"

namespace jhc {

std::string TransferFailureText(TransferFailure failure) {
  switch (failure) {
    case TransferFailure::None:
      return {};
    case TransferFailure::Network:
      return "连接失败";
    case TransferFailure::Cut:
      return "传输中断";
    case TransferFailure::TooLarge:
      return "应答超过大小上限";
    case TransferFailure::Cancelled:
      return "已取消";
    case TransferFailure::TimedOut:
      return "超时";
    case TransferFailure::NotSent:
      return "未发送";
    case TransferFailure::Untrusted:
      return "证书不受信任";
  }
  return {};
}

std::string TransferReasonText(const TransferOutcome& outcome) {
  if (!outcome.ok())
    return TransferFailureText(outcome.failure == TransferFailure::None ? TransferFailure::Network : outcome.failure);
  if (outcome.httpStatus >= 400) return "HTTP 状态码 " + std::to_string(outcome.httpStatus);
  return {};
}

int HttpStatusOfHeaders(std::string_view headerBlock) {
  if (!headerBlock.starts_with("HTTP/")) return 0;
  const std::size_t space = headerBlock.find(' ');
  if (space == std::string_view::npos) return 0;
  int code = 0;
  std::size_t digits = 0;
  for (std::size_t i = space + 1; i < headerBlock.size() && digits < 3; ++i, ++digits) {
    const char c = headerBlock[i];
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
  }
  return digits == 3 ? code : 0;
}

std::string AnswerTooLargeLogLine(std::string_view address) {
  return "  应答超过大小上限，已作失败处理：" + std::string(address) + "\r\n";
}

}  // namespace jhc
