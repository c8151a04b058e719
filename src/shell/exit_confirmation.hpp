#pragma once
// The texts of the exit confirmation window (GBK).
namespace jhc {

struct ExitConfirmationTexts {
  static constexpr const char* kTitle = "退出程序？";
  static constexpr const char* kQuestion = "你是否确定退出程序！";
  static constexpr const char* kConfirm = "确 定";
  static constexpr const char* kCancel = "取 消";
};

}  // namespace jhc
