#pragma once
// The texts of the main window that are not part of a model: the
// captions of its fixed controls, the usage note of the log pane and the two
// pop-up menus. GBK, like every other text of the core.
namespace jhc {

inline constexpr int kMainWindowWidth = 900;
inline constexpr int kMainWindowDesignHeight = 713;
// Start-up sets the height to this once the splash window is done.
inline constexpr int kMainWindowHeight = 700;

// The pages of the page control, in order.
inline constexpr const char* kCollectPageName = "采集";
inline constexpr const char* kSettingsPageName = "配置";
inline constexpr const char* kHelpPageName = "帮助";

inline constexpr const char* kAddToListCaption = "添加到列表";
inline constexpr const char* kDeleteCaption = "删除";
inline constexpr const char* kClearCaption = "清空";
inline constexpr const char* kImportCaption = "导入列表";
inline constexpr const char* kExportCaption = "导出列表";
inline constexpr const char* kGenerateCaption = "生成数据包";
inline constexpr const char* kStopCaption = "停止";
inline constexpr const char* kLogFrameCaption = "操作记录";

// Accessible names of the controls that carry no caption of their own.
inline constexpr const char* kAddressBoxName = "地址";
inline constexpr const char* kPathBoxName = "保存路径";
inline constexpr const char* kItemListName = "宝贝列表";
inline constexpr const char* kItemCountName = "宝贝数";
inline constexpr const char* kLogPaneName = "操作记录";
inline constexpr const char* kBannerTextName = "横幅";
inline constexpr const char* kHelpPaneName = "帮助公告";
inline constexpr const char* kSidePaneName = "右侧公告";
inline constexpr const char* kChatButtonName = "在线客服";
inline constexpr const char* kLoginButtonName = "登陆淘宝";
inline constexpr const char* kStatusTextName = "状态";
inline constexpr const char* kProgressBarName = "进度";

// Tips of the picture buttons, which show no caption.
inline constexpr const char* kChatButtonTip = "在线客服（在浏览器中打开）";
inline constexpr const char* kLoginButtonTip = "登录淘宝（店铺采集列不出宝贝时使用）";

// The log pane's text before anything is appended.
inline constexpr const char* kUsageNote =
    "1、聚货仓淘宝店铺货品搬运台能批量复制淘宝、天猫上任何宝贝，让广大店主快速开店，每秒复制1-5个宝贝，快速稳定，"
    "让您把更多的时间放在如何发展店铺上。\r\n\r\n"
    "2、操作步聚：地址栏中粘贴待下载宝贝或店铺或分类的地址，点击“添加到列表”，再点击“生成数据包”便可下载完整宝贝信息。"
    "具体使用帮助请点软件上方菜单中的帮助或点软件右边链接。\r\n\r\n\r\n";

// The pop-up menu of the item list, in order; an empty caption is a separator.
enum class ListMenuCommand { None, OpenInBrowser, OpenInSpreadsheet, CopyAddress, CopyName, DeleteSelected };
struct ListMenuEntry {
  const char* caption;
  ListMenuCommand command;
};
inline constexpr const char* kListMenuTitle = "列表菜单";
inline constexpr ListMenuEntry kListMenu[] = {
    {"导出宝贝列表", ListMenuCommand::None},
    {"用IE打开宝贝链接", ListMenuCommand::OpenInBrowser},
    {"用EXCEL打开宝贝列表", ListMenuCommand::OpenInSpreadsheet},
    {"", ListMenuCommand::None},
    {"复制宝贝地址", ListMenuCommand::CopyAddress},
    {"复制宝贝名称", ListMenuCommand::CopyName},
    {"删除选中宝贝", ListMenuCommand::DeleteSelected},
    {"", ListMenuCommand::None},
};

}  // namespace jhc
