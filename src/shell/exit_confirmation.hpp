#pragma once
// The texts and layout of the exit confirmation window (GBK).
namespace jhc {

struct ExitConfirmationTexts {
  static constexpr const char* kTitle = "退出程序？";
  static constexpr const char* kQuestion = "你是否确定退出程序！";
  static constexpr const char* kConfirm = "确 定";
  static constexpr const char* kCancel = "取 消";
};

struct ExitConfirmationLayout {
  static constexpr int kWidth = 273;
  static constexpr int kHeight = 163;
  static constexpr int kIconX = 16, kIconY = 27, kIconSize = 40;
  static constexpr int kTextX = 68, kTextY = 20, kTextWidth = 168, kTextHeight = 40;
  static constexpr int kConfirmX = 88, kConfirmY = 89;
  static constexpr int kCancelX = 168, kCancelY = 90;
  static constexpr int kButtonWidth = 72, kButtonHeight = 26;
};

}  // namespace jhc
