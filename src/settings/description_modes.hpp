#pragma once
// What the collection does with a description's pictures and links: the
// modes the settings page chooses. The values are the numbers the INI file
// stores.

namespace jhc {

// Which description pictures are downloaded (the applied pictureMode).
enum class PictureMode : int {
  None = 0,              // no description pictures; the texts keep the marketplace addresses
  All = 1,               // "下载描述图片"
  PictureSpaceOnly = 2,  // "只下载淘宝空间图片": addresses holding "taobao" only
};

// What happens to a description picture that failed ("fall").
enum class PictureFailureMode : int {
  Keep = 1,             // "保持不变": the address stays
  Remove = 2,           // "删除图片": the address is removed
  RetryThenRemove = 3,  // "重新下载 仍失败删除"
};

// The three link radio buttons ("qcl").
enum class LinkMode : int {
  Leave = 1,    // "不处理描述中的超链接"
  Remove = 2,   // "自动去除描述中超链接"
  Replace = 3,  // "将描述中超链接替换为："
};

}  // namespace jhc
