#include "collect/item_pictures.hpp"

#include <vector>

#include "text/all_texts_between.hpp"
#include "text/fs_path.hpp"
#include "text/pattern_matcher.hpp"

namespace jhc {
namespace {

std::string Position(const ItemPosition& p) {
  return std::to_string(p.itemNumber) + "/" + std::to_string(p.totalItems);
}

// A failed download is kept as an empty file: the cell names it either way.
void SavePicture(std::string_view picFolder, const std::string& name, const std::string& bytes) {
  WriteFileAtomically(GbkToPath(JoinPath(picFolder, name + ".tbi")), bytes);
}

}  // namespace

std::string CollectMainPictures(std::string_view itemAnswer, bool isMall, int packageVersion, PictureNamer& namer,
                                std::string_view picFolder, const ItemPosition& position, CollectEnvironment& env) {
  std::string cell;
  env.log("  开始下载 第：" + Position(position) + "  个宝贝   宝贝主图数据！\r\n");
  std::vector<std::string> addresses;
  if (isMall)
    AllTextsBetween(itemAnswer, "<a href=\"#\"><img src=\"", "_60x60q90.jpg", addresses);
  else
    AllTextsBetween(itemAnswer, "<img data-src=\"", "_50x50.jpg", addresses);
  const std::string k = std::to_string(addresses.size());
  const char* kind = packageVersion == 4 ? ":0:" : ":1:";
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    if (!env.proceed()) return cell;
    env.log("  正在下载 第：" + std::to_string(i + 1) + "/" + k + "  张 宝贝主图数据... \r\n");
    const std::string name = namer.next();
    cell += name + kind + std::to_string(i) + ":|;";
    SavePicture(picFolder, name, env.downloadPicture("http:" + addresses[i]));
  }
  env.log("  下载完毕 第：" + Position(position) + "  个宝贝   宝贝主图数据！\r\n");
  return cell;
}

std::string CollectSalePropertyPictures(std::string_view itemAnswer, bool fourXSelected, PictureNamer& namer,
                                        std::string_view picFolder, const ItemPosition& position,
                                        CollectEnvironment& env) {
  std::string cell;
  env.log("  开始下载 第：" + Position(position) + "  个宝贝   销售属性图片数据！\r\n");
  PatternMatcher matcher;
  int k = 0;
  if (matcher.create("<li data-value=\"(.*?)\".*?>\\r\\n.*?<a href=\"#\" style=\"background:url\\((.*?g)_.*? center "
                     "no-repeat;\">"))
    k = matcher.execute(itemAnswer);
  const char* kind = fourXSelected ? ":1:0:" : ":2:0:";
  for (int i = 1; i <= k; ++i) {
    if (!env.proceed()) return cell;
    env.log("  正在下载 第：" + std::to_string(i) + "/" + std::to_string(k) + "  张 销售属性图片数据... \r\n");
    const std::string name = namer.next();
    cell += name + kind + matcher.groupText(i, 1) + "|;";
    SavePicture(picFolder, name, env.downloadPicture("http:" + matcher.groupText(i, 2)));
  }
  env.log("  下载完毕 第：" + Position(position) + "  个宝贝   销售属性图片数据！\r\n");
  return cell;
}

}  // namespace jhc
