#include "net/transfer_outcome.hpp"

namespace jhc {

std::string AnswerTooLargeLogLine(std::string_view address) {
  return "  应答超过大小上限，已作失败处理：" + std::string(address) + "\r\n";
}

}  // namespace jhc
