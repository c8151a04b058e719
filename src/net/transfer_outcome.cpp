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
  }
  return {};
}

std::string AnswerTooLargeLogLine(std::string_view address) {
  return "  应答超过大小上限，已作失败处理：" + std::string(address) + "\r\n";
}

}  // namespace jhc
