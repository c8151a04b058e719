/*
 * Plain string constants, grouped by option block; several quote a file name, a format or a limit,
 * so they must change together with the behaviour they describe.
 */
#pragma once
// Captions of the seller's options on the settings page (GBK).
namespace jhc {

inline constexpr const char* kPriceOptionsCaption = "价格选项";
inline constexpr const char* kPriceRuleCaption = "按规则调整价格（宝贝价格和每个SKU价格）";
inline constexpr const char* kPricePercentName = "加价百分比";
inline constexpr const char* kPriceFixedName = "加价金额";
inline constexpr const char* kPriceRoundingName = "取整方式";
inline constexpr const char* kPriceFloorName = "最低价";
// The bound is fixed: a fifth text would not compile, and a removed one would leave a null pointer
// at the end.
inline constexpr const char* kPriceRoundingChoices[4] = {"不取整", "向上取整到元", "尾数取 .90", "尾数取 .99"};

inline constexpr const char* kTitleOptionsCaption = "标题选项";
inline constexpr const char* kTitleRulesCaption =
    "按标题规则修改标题（数据文件夹 options 中的 title-rules.txt：旧词=>新词 替换，单独一词 删除）";
inline constexpr const char* kCutLongTitlesCaption = "标题超过60字节时截断";

inline constexpr const char* kListOptionsCaption = "列表选项";
inline constexpr const char* kSkipDuplicatesCaption = "跳过重复宝贝";
inline constexpr const char* kKeepListCaption = "退出时保存宝贝列表，下次启动时恢复";

inline constexpr const char* kPortableOptionsCaption = "数据包选项";
inline constexpr const char* kPortableFolderName = "淘宝助理电脑上的数据包文件夹";
// Each doubled backslash is one character on screen.
inline constexpr const char* kPortableFolderPlaceholder = "例如 D:\\淘宝助理数据包\\（留空：描述图片指向本机文件）";
inline constexpr const char* kZipPackageCaption = "同时生成zip压缩包（CSV和图片文件夹）";

}  // namespace jhc
