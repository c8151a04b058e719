/*
 * Finds an item's main pictures and sale property swatches in the text of its answer, stores them
 * in the picture folder and builds the cells that name them. The address readers serve both the
 * request list, which can be made ahead, and the two collecting loops, so both see the same
 * addresses in the same order. Each loop takes a name from the caller's namer, fetches and saves
 * under it, and appends to the cell once the file is written. Pictures left out are counted in the
 * environment's missing record.
 */
#include "collect/item_pictures.hpp"

#include <vector>

#include "collect/picture_conversion.hpp"
#include "collect/picture_type.hpp"
#include "io/file_io.hpp"
#include "text/all_texts_between.hpp"
#include "text/fs_path.hpp"
#include "text/pattern_matcher.hpp"

namespace jhc {
namespace {

std::string Position(const ItemPosition& p) {
  return std::to_string(p.itemNumber) + "/" + std::to_string(p.totalItems);
}

// Fetches a picture, once more when it comes back empty, as no picture (the
// placeholder, an error page) or as one that cannot be decoded, and saves it
// in a format the picture space takes. False (after a log line naming the
// item and the address) when it still is none or could not be saved: the
// cell then leaves it out rather than naming an empty, missing or wrong
// file, and leftOut counts it.
bool FetchAndSave(const std::string& address, std::string_view picFolder, const std::string& name,
                  std::string_view itemId, std::string_view what, int& leftOut, CollectEnvironment& env) {
  std::string bytes = env.picture({PictureRequest::Via::Download, address}).body;
  // A failed download skips the conversion and gets a default result, so one test of the
  // conversion below decides on the retry.
  const auto storable = [](const std::string& b) {
    return IsFailedPictureDownload(b) ? StorablePicture{} : PictureForPictureSpace(b);
  };
  StorablePicture picture = storable(bytes);
  if (picture.conversion == PictureConversion::Undecodable && !env.stopped()) {
    bytes = env.downloadPicture(address);
    picture = storable(bytes);
  }
  // A stop drops even bytes that arrived whole: nothing is saved, logged or counted as left out.
  if (env.stopped()) return false;
  std::string problem;
  // The order matters: the specific reasons come first, and the save sits in the last condition,
  // so it runs only for bytes that passed the checks before it.
  if (bytes.empty())
    problem = "下载失败（重试后仍为空）";
  else if (IsFailedPictureDownload(bytes))
    problem = "下载失败（重试后仍不是图片）";
  else if (picture.conversion == PictureConversion::Undecodable)
    problem = "无法解码（重试后仍不是可以转换的图片）";
  else if (!SavePictureFile(GbkToPath(JoinPath(picFolder, name + ".tbi")), picture.bytes))
    problem = "保存失败";
  if (problem.empty()) return true;
  ++leftOut;
  env.log("  宝贝ID：" + std::string(itemId) + " " + std::string(what) + problem + "，已略去：" + address + "\r\n");
  return false;
}

}  // namespace

// Tries to create the file first and falls back to replacing it only when the name is taken; other
// errors go back to the caller as they are.
FileOutcome SavePictureFile(const std::filesystem::path& path, std::string_view bytes) {
  FileOutcome created = WriteNewFile(path, bytes);
  if (created || created.error().code != std::errc::file_exists) return created;
  return WriteFileAtomically(path, bytes, Durability::Deferred, TempFile::Named);
}

std::vector<std::string> MainPictureAddresses(std::string_view itemAnswer, bool isMall) {
  std::vector<std::string> addresses;
  if (isMall)
    AllTextsBetween(itemAnswer, "<a href=\"#\"><img src=\"", "_60x60q90.jpg", addresses);
  else
    AllTextsBetween(itemAnswer, "<img data-src=\"", "_50x50.jpg", addresses);
  for (std::string& address : addresses) address.insert(0, "http:");
  return addresses;
}

std::vector<SalePropertySwatch> SalePropertySwatches(std::string_view itemAnswer) {
  std::vector<SalePropertySwatch> swatches;
  PatternMatcher matcher;
  // Group 1 is the property value and group 2 the address up to a "g" followed by "_", so
  // "//h/b.jpg_30x30.jpg" gives "//h/b.jpg". The tag must be followed by CR LF before the link.
  if (!matcher.create("<li data-value=\"(.*?)\".*?>\\r\\n.*?<a href=\"#\" style=\"background:url\\((.*?g)_.*? center "
                      "no-repeat;\">"))
    return swatches;
  const int k = matcher.execute(itemAnswer);
  // Matches and groups both count from 1 here.
  for (int i = 1; i <= k; ++i) swatches.push_back({matcher.groupText(i, 1), "http:" + matcher.groupText(i, 2)});
  return swatches;
}

// Main pictures come before swatches, with the same Via as the first try in FetchAndSave.
std::vector<PictureRequest> ItemPictureRequests(std::string_view itemAnswer, bool isMall) {
  std::vector<PictureRequest> requests;
  for (std::string& address : MainPictureAddresses(itemAnswer, isMall))
    requests.push_back({PictureRequest::Via::Download, std::move(address)});
  for (SalePropertySwatch& swatch : SalePropertySwatches(itemAnswer))
    requests.push_back({PictureRequest::Via::Download, std::move(swatch.address)});
  return requests;
}

std::string CollectMainPictures(std::string_view itemAnswer, bool isMall, PackageLayout layout, PictureNamer& namer,
                                const PictureTarget& target, const ItemPosition& position, CollectEnvironment& env) {
  std::string cell;
  env.log("  开始下载 第：" + Position(position) + "  个宝贝   宝贝主图数据！\r\n");
  const std::vector<std::string> addresses = MainPictureAddresses(itemAnswer, isMall);
  const std::string k = std::to_string(addresses.size());
  const char* kind = layout == PackageLayout::V4X ? ":0:" : ":1:";
  // Positions count the pictures the cell keeps, so they stay 0, 1, 2, ...
  std::size_t kept = 0;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    if (!env.proceed()) return cell;
    env.log("  正在下载 第：" + std::to_string(i + 1) + "/" + k + "  张 宝贝主图数据... \r\n");
    // The name is taken before the fetch, so a failed picture uses one up too.
    const std::string name = namer.next();
    if (!FetchAndSave(addresses[i], target.picFolder, name, target.itemId, "主图", env.missing().mainPictures, env))
      continue;
    // With three addresses of which the second fails, names n1 and n3 give "n1:1:0:|;n3:1:1:|;"
    // outside the V4X layout.
    cell += name + kind + std::to_string(kept++) + ":|;";
  }
  env.log("  下载完毕 第：" + Position(position) + "  个宝贝   宝贝主图数据！\r\n");
  return cell;
}

std::string CollectSalePropertyPictures(std::string_view itemAnswer, bool fourXSelected, PictureNamer& namer,
                                        const PictureTarget& target, const ItemPosition& position,
                                        CollectEnvironment& env) {
  std::string cell;
  env.log("  开始下载 第：" + Position(position) + "  个宝贝   销售属性图片数据！\r\n");
  const std::vector<SalePropertySwatch> swatches = SalePropertySwatches(itemAnswer);
  const std::string k = std::to_string(swatches.size());
  const char* kind = fourXSelected ? ":1:0:" : ":2:0:";
  for (std::size_t i = 0; i < swatches.size(); ++i) {
    // Ending early returns the entries stored so far, without the closing log line.
    if (!env.proceed()) return cell;
    env.log("  正在下载 第：" + std::to_string(i + 1) + "/" + k + "  张 销售属性图片数据... \r\n");
    const std::string name = namer.next();
    if (!FetchAndSave(swatches[i].address, target.picFolder, name, target.itemId, "销售属性图片",
                      env.missing().salePropertyPictures, env))
      continue;
    // The data value ties the picture to its property, so a skipped swatch needs no renumbering:
    // name n and value "12:34" give "n:2:0:12:34|;", or "n:1:0:12:34|;" when fourXSelected is set.
    cell += name + kind + swatches[i].dataValue + "|;";
  }
  env.log("  下载完毕 第：" + Position(position) + "  个宝贝   销售属性图片数据！\r\n");
  return cell;
}

}  // namespace jhc
