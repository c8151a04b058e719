#include "package/package_row.hpp"

#include <cstring>
#include <system_error>

#include "io/file_io.hpp"
#include "text/carried_characters.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

constexpr std::string_view kHeader4 =
    "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,运费承担,平邮,EMS,快递,"
    "付款方式,支付宝,发票,保修,自动重发,放入仓库,橱窗推荐,开始时间,心情故事,宝贝描述,宝贝图片,宝贝属性,团购价,"
    "最小团购件数,邮费模版ID,会员打折,修改时间,上传状态,图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,"
    "用户输入名-值对,商家编码,销售属性别名,代充类型,宝贝编号,数字ID,宝贝链接 \r\n";

constexpr std::string_view kHeader5 =
    "version 1.00,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n"
    "title,cid,seller_cids,stuff_status,location_state,location_city,item_type,price,auction_increment,num,"
    "valid_thru,freight_payer,post_fee,ems_fee,express_fee,has_invoice,has_warranty,approve_status,has_showcase,"
    "list_time,description,cateProps,postage_id,has_discount,modified,upload_fail_msg,picture_status,auction_point,"
    "picture,video,skuProps,inputPids,inputValues,outer_id,propAlias,auto_fill,num_id,local_cid,navigation_type,"
    "user_name,syncStatus,is_lighting_consigment,is_xinpin,foodparame,features,item_size,item_weight,wireless_desc,"
    "subtitle\r\n"
    "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,运费承担,平邮,EMS,快递,"
    "发票,保修,放入仓库,橱窗推荐,开始时间,宝贝描述,宝贝属性,邮费模版ID,会员打折,修改时间,上传状态,图片状态,返点比例,"
    "新图片,视频,销售属性组合,用户输入ID串,用户输入名-值对,商家编码,销售属性别名,代充类型,数字ID,本地ID,宝贝分类,"
    "账户名称,宝贝状态,闪电发货,新品,食品专项,尺码库,物流体积,物流重量,无线详情,宝贝卖点\r\n";

constexpr std::string_view kHeaderCurrent =
    "version 1.00\r\n"
    "title\tcid\tseller_cids\tstuff_status\tlocation_state\tlocation_city\titem_type\tprice\tauction_increment\tnum\t"
    "valid_thru\tfreight_payer\tpost_fee\tems_fee\texpress_fee\thas_invoice\thas_warranty\tapprove_status\t"
    "has_showcase\tlist_time\tdescription\tcateProps\tpostage_id\thas_discount\tmodified\tupload_fail_msg\t"
    "picture_status\tauction_point\tpicture\tvideo\tskuProps\tinputPids\tinputValues\touter_id\tpropAlias\t"
    "auto_fill\tnum_id\tlocal_cid\tnavigation_type\tuser_name\tsyncStatus\tis_lighting_consigment\tis_xinpin\t"
    "foodparame\tfeatures\tbuyareatype\tglobal_stock_type\tglobal_stock_country\tsub_stock_type\titem_size\t"
    "item_weight\tsell_promise\tcustom_design_flag\twireless_desc\tbarcode\tsku_barcode\tnewprepay\tsubtitle\t"
    "cpv_memo\tinput_custom_cpv\tqualification\tadd_qualification\to2o_bind_service\ttmall_extend\tproduct_combine\t"
    "tmall_item_prop_combine\ttaoschema_extend\r\n"
    "宝贝名称\t宝贝类目\t店铺类目\t新旧程度\t省\t城市\t出售方式\t宝贝价格\t加价幅度\t宝贝数量\t有效期\t运费承担\t平邮\t"
    "EMS\t快递\t发票\t保修\t放入仓库\t橱窗推荐\t开始时间\t宝贝描述\t宝贝属性\t邮费模版ID\t会员打折\t修改时间\t上传状态"
    "\t"
    "图片状态\t返点比例\t新图片\t视频\t销售属性组合\t用户输入ID串\t用户输入名-值对\t商家编码\t销售属性别名\t代充类型\t"
    "数字ID\t本地ID\t宝贝分类\t用户名称\t宝贝状态\t闪电发货\t新品\t食品专项\t尺码库\t采购地\t库存类型\t国家地区\t"
    "库存计数\t物流体积\t物流重量\t退换货承诺\t定制工具\t无线详情\t商品条形码\tsku 条形码\t7天退货\t宝贝卖点\t"
    "属性值备注\t自定义属性值\t商品资质\t增加商品资质\t关联线下服务\ttmall扩展字段\t产品组合\ttmall属性组合\t"
    "taoschema扩展字段\r\n";

// The first "|*|" at a character boundary at or after from, or npos. A trail
// byte that happens to be "|" never starts the marker.
std::size_t FindMarker(std::string_view text, std::size_t from) { return FindGbk(text, kGatheredQuote, from); }

enum class Quotes {
  Double,  // every literal double quote doubled
  Paired,  // the value carries its quotes doubled already: only a lone one gets its pair
};

// A bare value without the bytes a strict GBK reader refuses. 0x80 is the
// euro sign of code page 936 and stays.
std::string CleanBare(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t n = GbkCharLength(value, i);
    const auto byte = static_cast<unsigned char>(value[i]);
    if (!(n == 1 && ((byte > 0x80) || byte == 0))) out.append(value.substr(i, n));
    i += n;
  }
  return out;
}

// The content of a quoted cell as it must read in the file: literal double
// quotes doubled as the mode says, every "|*|" of the value as one doubled
// quote (so that it parses as one double quote), and no zero byte and no
// byte that starts no GBK character (a strict reader refuses the whole file
// for one). Those bytes go first, so that a "|*|" they stood inside is seen
// as one.
std::string QuotedContent(std::string_view raw, Quotes quotes) {
  const std::string value = CleanBare(raw);
  std::string out;
  out.reserve(value.size() + 8);
  std::size_t i = 0;
  std::size_t quoteRun = 0;  // literal quotes just copied, Paired mode
  const auto closeRun = [&] {
    if (quoteRun % 2 == 1) out += '"';
    quoteRun = 0;
  };
  while (i < value.size()) {
    if (value.compare(i, kGatheredQuote.size(), kGatheredQuote) == 0) {
      closeRun();
      out += "\"\"";
      i += kGatheredQuote.size();
      continue;
    }
    const std::size_t n = GbkCharLength(value, i);
    const auto byte = static_cast<unsigned char>(value[i]);
    if (n == 1 && byte == '"') {
      out += '"';
      if (quotes == Quotes::Double)
        out += '"';
      else
        ++quoteRun;
      ++i;
      continue;
    }
    closeRun();
    out.append(value.substr(i, n));
    i += n;
  }
  closeRun();
  return out;
}

// A bare cell holding any of these would split or shift the row.
bool NeedsQuotes(std::string_view value, char separator) {
  const char special[] = {separator, '"', '\r', '\n'};
  if (value.find_first_of(std::string_view(special, sizeof special)) != std::string_view::npos) return true;
  return FindMarker(value, 0) != std::string_view::npos;
}

// The closing quote of a cell whose content is given. The closing marker must
// stay whole when the gathered text is turned back into quotes; content
// ending in "|*" would swallow part of it, and then a plain double quote is
// the honest closer.
std::string_view CellCloser(std::string_view content) {
  const std::string probe = std::string(content) + std::string(kGatheredQuote);
  return FindMarker(probe, 0) == content.size() ? kGatheredQuote : std::string_view("\"");
}

// What a plain-text cell does with the characters GBK lacks (carried as
// references): the UTF-16 layout writes them as themselves when the file is
// written; a GBK layout has no place for them outside its HTML cells.
enum class Carried {
  Keep,
  LeaveOut,
};

class RowBuilder {
 public:
  explicit RowBuilder(char separator = ',', Carried carried = Carried::LeaveOut)
      : m_separator(separator), m_carried(carried) {}

  // A cell written exactly as given, between separators.
  void bare(std::string_view value) {
    const std::string clean = CleanBare(plain(value));
    if (NeedsQuotes(clean, m_separator)) {
      quoted(clean);
      return;
    }
    separate();
    m_row.text.append(clean);
  }

  void quoted(std::string_view value, Quotes quotes = Quotes::Double) { quotedAsIs(plain(value), quotes); }

  // A quoted HTML cell: the references it carries read as their characters.
  void html(std::string_view value, Quotes quotes) { quotedAsIs(value, quotes); }

  // The description cell, whose place the row remembers.
  void description(std::string_view value) {
    separate();
    m_row.text.append(kGatheredQuote);
    const std::string content = QuotedContent(value, Quotes::Paired);
    const std::string_view closer = CellCloser(content);
    m_row.descriptionOffset = m_row.text.size();
    m_row.descriptionLength = content.size();
    m_row.descriptionCloserLength = closer.size();
    m_row.text += content;
    m_row.text.append(closer);
  }

  PackageRow finish() {
    m_row.text += "\r\n";
    return std::move(m_row);
  }

 private:
  std::string plain(std::string_view value) const {
    return m_carried == Carried::LeaveOut ? WithoutCarriedCharacters(value) : std::string(value);
  }
  void quotedAsIs(std::string_view value, Quotes quotes) {
    separate();
    m_row.text.append(kGatheredQuote);
    const std::string content = QuotedContent(value, quotes);
    m_row.text += content;
    m_row.text.append(CellCloser(content));
  }
  void separate() {
    if (m_cells++ > 0) m_row.text += m_separator;
  }
  char m_separator;
  Carried m_carried;
  PackageRow m_row;
  std::size_t m_cells = 0;
};

// The freight template cell: the seller's template, or 0 as the layouts have it.
std::string_view PostageId(const ItemRecord& r) { return r.postageId.empty() ? std::string_view("0") : r.postageId; }

PackageRow Row4(const ItemRecord& r, std::string_view mallItemHost) {
  RowBuilder b;
  b.quoted(r.title);             // 1 宝贝名称
  b.bare(r.cid);                 // 2 宝贝类目
  b.quoted(r.sellerCids);        // 3 店铺类目
  b.bare("0");                   // 4 新旧程度
  b.quoted(r.province);          // 5 省
  b.quoted(r.city);              // 6 城市
  b.quoted("1");                 // 7 出售方式
  b.bare(r.price);               // 8 宝贝价格
  b.bare("0");                   // 9 加价幅度
  b.bare(r.quantity);            // 10 宝贝数量
  b.bare("7");                   // 11 有效期
  b.bare("0");                   // 12 运费承担
  b.bare("");                    // 13 平邮
  b.bare("");                    // 14 EMS
  b.bare("");                    // 15 快递
  b.bare("");                    // 16 付款方式
  b.bare("");                    // 17 支付宝
  b.bare("0");                   // 18 发票
  b.bare("0");                   // 19 保修
  b.bare("1");                   // 20 自动重发
  b.bare("0");                   // 21 放入仓库
  b.bare("1");                   // 22 橱窗推荐
  b.quoted("");                  // 23 开始时间
  b.bare("");                    // 24 心情故事
  b.description(r.description);  // 25 宝贝描述
  b.bare("");                    // 26 宝贝图片
  b.quoted(r.cateProps);         // 27 宝贝属性
  b.bare("");                    // 28 团购价
  b.bare("");                    // 29 最小团购件数
  b.bare(PostageId(r));          // 30 邮费模版ID
  b.bare("0");                   // 31 会员打折
  b.quoted("");                  // 32 修改时间
  b.bare("200");                 // 33 上传状态
  b.bare("");                    // 34 图片状态
  b.bare("0");                   // 35 返点比例
  b.quoted(r.pictureList);       // 36 新图片
  b.quoted("");                  // 37 视频
  b.quoted(r.skuProps);          // 38 销售属性组合
  b.quoted(r.inputPids);         // 39 用户输入ID串
  b.quoted(r.inputValues);       // 40 用户输入名-值对
  b.quoted(r.outerId);           // 41 商家编码
  b.quoted(r.propAlias + ";");   // 42 销售属性别名
  b.bare("0");                   // 43 代充类型
  b.quoted(r.itemId);            // 44 宝贝编号
  b.bare(r.itemId);              // 45 数字ID
  std::string link = "http://";
  link.append(mallItemHost);
  link += "/item.htm?id=";
  link += r.itemId;
  link += "&";
  b.quoted(link);  // 46 宝贝链接
  return b.finish();
}

// The number of non-overlapping occurrences of needle at character boundaries.
std::size_t CountGbk(std::string_view text, std::string_view needle) {
  std::size_t count = 0;
  for (std::size_t at = FindGbkFromBoundary(text, needle, 0); at != std::string_view::npos;
       at = FindGbkFromBoundary(text, needle, at + needle.size()))
    ++count;
  return count;
}

// "1;" for every picture of the picture cell: each entry ends in "|;".
std::string PictureStatus(std::string_view pictureList) {
  std::string out;
  for (std::size_t n = CountGbk(pictureList, "|;"); n > 0; --n) out += "1;";
  return out;
}

// One empty barcode for every SKU of the SKU list (each SKU is price:stock::
// + its path), joined by ";": n SKUs give n - 1.
std::string EmptySkuBarcodes(std::string_view skuProps) {
  const std::size_t skus = CountGbk(skuProps, "::");
  return std::string(skus == 0 ? 0 : skus - 1, ';');
}

// The SKU list as the current Taobao Assistant writes it: the last SKU's own
// ";" closes it, and an item without SKUs has an empty cell.
std::string CurrentSkuProps(std::string_view skuProps) {
  if (skuProps == ";") return {};
  if (skuProps.ends_with(";;")) skuProps.remove_suffix(1);
  return std::string(skuProps);
}

// An entry list ("a,b,") without its closing ",".
std::string WithoutClosingComma(std::string_view list) {
  if (list.ends_with(',')) list.remove_suffix(1);
  return std::string(list);
}

// The mobile description cell of the current layout: empty without pages.
std::string_view CurrentWirelessDesc(std::string_view wirelessDesc) {
  return wirelessDesc == "<wapDesc></wapDesc>" ? std::string_view() : wirelessDesc;
}

// Whether the food-safety text holds any data: every key with an empty
// value, or with the stand-in dates of a missing date ("100-01-..."), is an
// item without food-safety data.
bool HasFoodSafetyData(std::string_view foodParams) {
  std::size_t at = 0;
  while (at < foodParams.size()) {
    const std::size_t end = FindGbkFromBoundary(foodParams, ";", at);
    const std::string_view entry =
        foodParams.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    const std::size_t colon = FindGbk(entry, ":");
    const std::string_view value = colon == std::string_view::npos ? entry : entry.substr(colon + 1);
    if (!value.empty() && !value.starts_with("100-01-")) return true;
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return false;
}

// Cells 1 to 45, which the 5.X and the current layout share: the current
// Taobao Assistant quotes five of them otherwise and fills picture_status.
void SharedCells(RowBuilder& b, const ItemRecord& r, PackageLayout layout) {
  const bool current = layout == PackageLayout::Current;
  const auto cell = [&b](std::string_view value, bool quoted) { quoted ? b.quoted(value) : b.bare(value); };
  b.quoted(r.title);                                                       // 1 title
  b.bare(r.cid);                                                           // 2 cid
  b.quoted(r.sellerCids);                                                  // 3 seller_cids
  b.bare("1");                                                             // 4 stuff_status
  b.quoted(r.province);                                                    // 5 location_state
  b.quoted(r.city);                                                        // 6 location_city
  b.bare("1");                                                             // 7 item_type
  b.bare(r.price);                                                         // 8 price
  cell("0", current);                                                      // 9 auction_increment
  b.bare(r.quantity);                                                      // 10 num
  b.bare("7");                                                             // 11 valid_thru
  b.bare("0");                                                             // 12 freight_payer
  b.bare("");                                                              // 13 post_fee
  b.bare("");                                                              // 14 ems_fee
  b.bare("");                                                              // 15 express_fee
  b.bare("0");                                                             // 16 has_invoice
  b.bare("0");                                                             // 17 has_warranty
  b.bare("1");                                                             // 18 approve_status
  b.bare("0");                                                             // 19 has_showcase
  b.quoted("");                                                            // 20 list_time
  b.description(r.description);                                            // 21 description
  b.quoted(r.cateProps);                                                   // 22 cateProps
  b.bare(PostageId(r));                                                    // 23 postage_id
  b.bare("0");                                                             // 24 has_discount
  b.quoted("");                                                            // 25 modified
  cell("200", current);                                                    // 26 upload_fail_msg
  cell(current ? PictureStatus(r.pictureList) : "", current);              // 27 picture_status
  b.bare("0");                                                             // 28 auction_point
  b.quoted(r.pictureList);                                                 // 29 picture
  b.quoted("");                                                            // 30 video
  b.quoted(current ? CurrentSkuProps(r.skuProps) : r.skuProps);            // 31 skuProps
  b.quoted(current ? WithoutClosingComma(r.inputPids) : r.inputPids);      // 32 inputPids
  b.quoted(current ? WithoutClosingComma(r.inputValues) : r.inputValues);  // 33 inputValues
  b.quoted(r.outerId);                                                     // 34 outer_id
  b.quoted(r.propAlias);                                                   // 35 propAlias
  b.bare("0");                                                             // 36 auto_fill
  b.bare(r.itemId);                                                        // 37 num_id
  b.bare("0");                                                             // 38 local_cid
  b.bare("2");                                                             // 39 navigation_type
  b.bare("");                                                              // 40 user_name
  b.bare("1");                                                             // 41 syncStatus
  b.bare("0");                                                             // 42 is_lighting_consigment
  b.bare("0");                                                             // 43 is_xinpin
  if (current)
    b.quoted(HasFoodSafetyData(r.foodParams) ? r.foodParams : "");  // 44 foodparame
  else
    b.bare(r.foodParams);
  cell("", !current);  // 45 features
}

PackageRow Row5(const ItemRecord& r) {
  RowBuilder b;
  SharedCells(b, r, PackageLayout::V5X);
  b.bare("");                              // 46 item_size
  b.bare("");                              // 47 item_weight
  b.html(r.wirelessDesc, Quotes::Double);  // 48 wireless_desc
  b.quoted(r.subtitle);                    // 49 subtitle
  return b.finish();
}

// The 5.X row's values under their keys, quoted as the current Taobao
// Assistant writes them, and the neutral values of the columns 5.X lacks.
PackageRow RowCurrent(const ItemRecord& r) {
  RowBuilder b('\t', Carried::Keep);
  SharedCells(b, r, PackageLayout::Current);
  b.bare("0");                                                  // 46 buyareatype: bought at home
  b.bare("-1");                                                 // 47 global_stock_type: no overseas stock
  b.bare("");                                                   // 48 global_stock_country
  b.bare("1");                                                  // 49 sub_stock_type
  b.bare("");                                                   // 50 item_size
  b.bare("");                                                   // 51 item_weight
  b.bare("");                                                   // 52 sell_promise: the seller's own promise
  b.bare("");                                                   // 53 custom_design_flag
  b.html(CurrentWirelessDesc(r.wirelessDesc), Quotes::Double);  // 54 wireless_desc
  b.bare("");                                                   // 55 barcode
  b.bare(EmptySkuBarcodes(r.skuProps));                         // 56 sku_barcode
  b.bare("");                                                   // 57 newprepay: the seller's own promise
  b.quoted(r.subtitle);                                         // 58 subtitle
  b.quoted("");                                                 // 59 cpv_memo
  b.quoted("");                                                 // 60 input_custom_cpv
  b.quoted("%7B%7D");                                           // 61 qualification: "{}", none
  b.bare("1");                                                  // 62 add_qualification
  for (int cell = 63; cell <= 67; ++cell)                       // o2o_bind_service, tmall_extend, product_combine,
    b.bare("");                                                 // tmall_item_prop_combine, taoschema_extend
  return b.finish();
}

}  // namespace

std::size_t PackageCellCount(PackageLayout layout) {
  switch (layout) {
    case PackageLayout::V4X:
      return kPackageCells4;
    case PackageLayout::V5X:
      return kPackageCells5;
    case PackageLayout::Current:
      return kPackageCellsCurrent;
  }
  return kPackageCells5;
}

std::optional<PackageRow> AssemblePackageRow(const ItemRecord& record, PackageLayout layout,
                                             std::string_view mallItemHost) {
  if (record.title.empty()) return std::nullopt;
  if (layout == PackageLayout::V4X) return Row4(record, mallItemHost);
  if (layout == PackageLayout::Current) return RowCurrent(record);
  return Row5(record);
}

std::vector<char32_t> PlainCellCarriedCharacters(const ItemRecord& r) {
  std::string plain;
  for (const std::string* cell : {&r.title, &r.sellerCids, &r.province, &r.city, &r.foodParams, &r.inputValues,
                                  &r.outerId, &r.propAlias, &r.subtitle})
    plain += *cell + "\n";
  return CarriedCharacters(plain);
}

std::string_view RowDescription(const PackageRow& row) {
  if (row.descriptionOffset == std::string::npos) return {};
  return std::string_view(row.text).substr(row.descriptionOffset, row.descriptionLength);
}

void ReplaceRowDescription(PackageRow& row, std::string_view description) {
  if (row.descriptionOffset == std::string::npos) return;
  const std::string content = QuotedContent(description, Quotes::Paired);
  const std::string_view closer = CellCloser(content);
  row.text.replace(row.descriptionOffset, row.descriptionLength + row.descriptionCloserLength,
                   content + std::string(closer));
  row.descriptionLength = content.size();
  row.descriptionCloserLength = closer.size();
}

std::string PackageHeader(PackageLayout layout) {
  if (layout == PackageLayout::V4X) return std::string(kHeader4);
  if (layout == PackageLayout::Current) return std::string(kHeaderCurrent);
  return std::string(kHeader5);
}

std::string PackageFileText(std::string_view gatheredRows, PackageLayout layout) {
  std::string out = PackageHeader(layout);
  out.reserve(out.size() + gatheredRows.size());
  // One pass over the characters: a restarting search from each match would
  // have to re-walk the text from its start to find character boundaries.
  std::size_t copied = 0;
  std::size_t i = 0;
  while (i < gatheredRows.size()) {
    if (gatheredRows.compare(i, kGatheredQuote.size(), kGatheredQuote) == 0) {
      out.append(gatheredRows.substr(copied, i - copied));
      out += '"';
      i += kGatheredQuote.size();
      copied = i;
      continue;
    }
    i += GbkCharLength(gatheredRows, i);
  }
  out.append(gatheredRows.substr(copied));
  if (layout != PackageLayout::Current) return out;
  return "\xFF\xFE" + GbkToUtf16LeResolved(out);
}

PackageWriteResult WritePackageFile(std::string_view gatheredRows, PackageLayout layout,
                                    const std::filesystem::path& csvPath, const std::filesystem::path& pictureFolder) {
  const std::string bytes = PackageFileText(gatheredRows, layout);
  // One flush for all the pictures of the run, before the CSV names them.
  std::error_code ec;
  if (!pictureFolder.empty() && std::filesystem::is_directory(pictureFolder, ec)) {
    const FileOutcome flushed = FlushFileSystemOf(pictureFolder);
    if (!flushed)
      return {false, "数据包图片写入磁盘失败：" + PathToGbk(pictureFolder) + "（" +
                         Utf8ToGbk(flushed.error().reason()) + "）"};
  }
  const FileOutcome written = WriteFileAtomically(csvPath, bytes);
  if (written) return {true, {}};
  return {false, "数据包写入失败：" + PathToGbk(csvPath) + "（" + Utf8ToGbk(written.error().reason()) + "）"};
}

RescueWriteResult WriteRescuePackageFile(std::string_view gatheredRows, PackageLayout layout,
                                         const std::filesystem::path& rescueFolder) {
  RescueWriteResult result;
  std::error_code ec;
  std::filesystem::create_directories(rescueFolder, ec);
  if (ec) {
    result.error = "无法创建文件夹：" + PathToGbk(rescueFolder) + "（" + Utf8ToGbk(ec.message()) + "）";
    return result;
  }
  for (long n = 1;; ++n) {
    std::filesystem::path file = rescueFolder / ("csv" + std::to_string(n) + ".csv");
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) {
      if (ec) break;
      continue;
    }
    PackageWriteResult written = WritePackageFile(gatheredRows, layout, file);
    if (written.ok) {
      result.ok = true;
      result.file = std::move(file);
    } else {
      result.error = std::move(written.error);
    }
    return result;
  }
  result.error = "无法读取文件夹：" + PathToGbk(rescueFolder) + "（" + Utf8ToGbk(ec.message()) + "）";
  return result;
}

}  // namespace jhc
