/*
 * Constants only, in page order, followed by the texts of the service check and of the output
 * location row; some of them refer to other captions or to defaults, which ties their wording
 * together.
 */
#pragma once
// The captions of the settings page "宝贝采集设置", top to bottom, for the
// front ends that draw it. GBK in the core like every other text.
namespace jhc {

inline constexpr const char* kSettingsPageTitle = "宝贝采集设置";

inline constexpr const char* kPictureOptionsCaption = "宝贝图片选项";
inline constexpr const char* kDownloadDescPicturesCaption = "下载描述图片";
inline constexpr const char* kOnlyMarketplacePicturesCaption = "只下载淘宝空间图片";
// Quotes the text of kDownloadDescPicturesCaption, so renaming that option means editing this note
// as well.
inline constexpr const char* kOnlyMarketplacePicturesNote = "（只有“下载描述图片”选择时才有效）";
inline constexpr const char* kPictureFailureCaption = "描述图片下载失败处理方式：";
inline constexpr const char* kPictureFailureNote = "（建议选择带删除的选项）";

inline constexpr const char* kLinkOptionsCaption = "去除超链选项";
inline constexpr const char* kLinkLeaveCaption = "不处理描述中的超链接";
inline constexpr const char* kLinkRemoveCaption = "自动去除描述中超链接";
inline constexpr const char* kLinkReplaceCaption = "将描述中超链接替换为：";

inline constexpr const char* kSpecialOptionsCaption = "特殊选项";
// This caption and the three after it tell the user that the option is off by default, so the
// wording has to change if a default does.
inline constexpr const char* kRemovePromotionTablesCaption =
    "去除促销表格（默认不勾选，有时会将本来需要的内容去掉，请注意）";
inline constexpr const char* kCollectCustomSalePropsCaption = "采集自定义销售属性（默认不勾选）";
inline constexpr const char* kRemoveSalePropsCaption =
    "去除销售属性（默认不勾选，适用于天猫部分化妆品采集上传到C店的情况）";
inline constexpr const char* kRemoveSalePropAliasesCaption =
    "去除销售属性别名（默认不勾选，适用于天猫部分汽车用品采集上传到C店的情况）";

inline constexpr const char* kGenerationOptionsCaption = "生成选项";
inline constexpr const char* kLayout4xCaption = "生成淘宝助理4.X数据";
inline constexpr const char* kLayout5xCaption = "生成淘宝助理5.X数据";
inline constexpr const char* kLayoutCurrentCaption = "生成淘宝助理新版数据";
inline constexpr const char* kSaveSettingsCaption = "保存配置";

// The service check's button and window.
inline constexpr const char* kServiceCheckCaption = "检查服务";
// Same text as the button's caption but a separate constant, so the window title can change alone.
inline constexpr const char* kServiceCheckTitle = "检查服务";
inline constexpr const char* kServiceCheckRunning = "正在检查启动配置中的每个服务……";
inline constexpr const char* kServiceCheckPassed = "采集需要的服务都有应答";
// The text points to a table below it, so it fits only where the results are listed underneath.
inline constexpr const char* kServiceCheckFailed = "有采集需要的服务没有正确应答，原因见下表";

// The collect page's output location row.
inline constexpr const char* kOutputPathLabel = "保存路径：";
inline constexpr const char* kChangeOutputCaption = "更改";

}  // namespace jhc
