#include "collect/collect_item.hpp"

#include "collect/category_props.hpp"
#include "collect/item_basic_info.hpp"
#include "collect/item_data_service.hpp"
#include "collect/item_description.hpp"
#include "collect/item_pictures.hpp"
#include "collect/picture_namer.hpp"
#include "collect/url_component.hpp"
#include "package/package_row.hpp"
#include "text/codepage.hpp"

namespace jhc {

CollectItemSetup MakeCollectItemSetup(const EndpointSettings& endpoints, const CollectionSettings& settings,
                                      WindowThread& window, const CategoryPropsCache& cache) {
  CollectItemSetup setup;
  setup.endpoints = endpoints;
  setup.categoryCache = &cache;
  setup.applied = [&settings] { return settings.applied(); };
  setup.live = [&settings, &window] { return ReadLiveOptions(window, settings); };
  return setup;
}

namespace {

std::string Position(const ItemPosition& p) {
  return std::to_string(p.itemNumber) + "/" + std::to_string(p.totalItems);
}

AppliedSettings Applied(const CollectItemSetup& setup) { return setup.applied ? setup.applied() : AppliedSettings{}; }
LiveOptions Live(const CollectItemSetup& setup) { return setup.live ? setup.live() : LiveOptions{}; }

std::string CategoryDefinitions(const std::string& cid, const CollectItemSetup& setup, CollectEnvironment& env) {
  // Only a digits-only id is a category: anything else is neither cached nor
  // asked for with a broken address.
  if (!CategoryPropsCache::IsCacheableId(cid)) return {};
  std::string bytes = setup.categoryCache ? setup.categoryCache->read(cid) : std::string();
  if (bytes.empty()) {
    bytes = env.downloadBytes(CategoryPropsAddress(setup.endpoints.categoryPropsHost, cid));
    if (env.stopped()) return {};
    if (setup.categoryCache) setup.categoryCache->write(cid, bytes);
  }
  return Utf8ToGbk(bytes);
}

}  // namespace

void CollectItemRecord(const ItemJob& job, const CollectItemSetup& setup, CollectEnvironment& env,
                       ItemRecord& record) {
  const ItemPosition& at = job.position;
  const std::string w = std::to_string(at.worker);
  const std::string idInAddress = UrlComponent(job.itemId);
  const EndpointSettings& hosts = setup.endpoints;
  record.itemId = job.itemId;

  std::string answer;
  if (job.credential)
    answer = GetItemData(env, job.itemId, job.credential->appKey, job.credential->appSecret.reveal(), hosts,
                         env.clock());
  record.isMall = IsMallAnswer(answer);
  env.log("线程：" + w + "  开始获取 第：" + Position(at) + " 个宝贝   基本信息！\r\n");
  record.title = ExtractTitle(answer);
  record.cid = ExtractCategoryId(answer);
  if (env.stopped()) return;

  const std::string mobileJson = Utf8ToGbk(env.downloadBytes(MobileDetailAddress(hosts.mobileDetailHost, idInAddress)));
  record.detailProps = DetailPropsFromMobileJson(mobileJson);
  record.foodParams = FoodSafetyText(record.detailProps, answer, record.isMall);
  if (env.stopped()) return;

  const std::string definitions = CategoryDefinitions(record.cid, setup, env);
  if (env.stopped()) return;
  PropertyMapping mapping = MapDetailProps(record.detailProps, definitions, answer, record.isMall);
  record.cateProps = std::move(mapping.cateProps);
  record.propAlias = std::move(mapping.propAlias);
  record.inputPids = std::move(mapping.inputPids);
  record.inputValues = std::move(mapping.inputValues);

  PriceAndStock priceAndStock;
  if (record.isMall) {
    record.skuProps = MallSkuList(answer);
    priceAndStock = ExtractPriceAndStock(answer, {}, true);
  } else {
    const std::vector<OrdinarySku> skus = OrdinarySkus(answer);
    const std::string stockAddress = StockServiceAddress(answer);
    const std::string stockAnswer =
        stockAddress.empty()
            ? std::string()
            : env.fetchPage(stockAddress, StockRequestHeaders(hosts.marketplaceItemHost, idInAddress, hosts.skuStockHost));
    if (env.stopped()) return;
    record.skuProps = OrdinarySkuList(skus, stockAnswer);
    priceAndStock = ExtractPriceAndStock(answer, stockAnswer, false);
  }
  record.province = std::move(priceAndStock.province);
  record.city = std::move(priceAndStock.city);
  record.price = std::move(priceAndStock.price);
  record.quantity = std::move(priceAndStock.quantity);

  {
    const LiveOptions live = Live(setup);
    if (live.removeSaleProps) record.skuProps.clear();
    if (live.removeSalePropAliases) record.propAlias.clear();
  }
  env.log("线程：" + w + "  获取成功 第：" + Position(at) + " 个宝贝   基本信息！\r\n");

  DescriptionTexts texts = ReadDescriptionTexts(answer, record.isMall, idInAddress, hosts, at, env);
  if (env.stopped()) return;
  const AppliedSettings applied = Applied(setup);
  LocalizeDescriptionPictures(texts, record.title, setup.picFolder,
                              {applied.pictureMode, applied.pictureFailureMode, setup.seller.portableFolder}, at, env);
  record.description = std::move(texts.description);
  record.subtitle = std::move(texts.subtitle);
  record.wirelessDesc = std::move(texts.wirelessDesc);
  if (env.stopped()) return;

  PictureNamer namer(record.title, record.itemId, env.clock());
  record.pictureList =
      CollectMainPictures(answer, record.isMall, Applied(setup).packageVersion, namer, setup.picFolder, at, env);
  if (env.stopped()) return;
  record.pictureList +=
      CollectSalePropertyPictures(answer, Live(setup).layout4xChecked, namer, setup.picFolder, at, env);
}

std::optional<GatheredRow> GatherRow(const ItemRecord& record, int packageVersion, std::string_view mallItemHost) {
  // A marker no scraped text carries shows where the description cell lands.
  static constexpr std::string_view kMarker = "\x01\x02\x03" "description" "\x03\x02\x01";
  ItemRecord probe = record;
  probe.description = std::string(kMarker);
  std::optional<PackageRow> laidOut = AssemblePackageRow(probe, packageVersion, mallItemHost);
  if (!laidOut) return std::nullopt;
  GatheredRow row;
  const std::size_t at = laidOut->text.find(kMarker);
  const bool unique = at != std::string::npos && laidOut->text.find(kMarker, at + 1) == std::string::npos &&
                      record.description.find(kMarker) == std::string::npos;
  if (unique) {
    row.text = laidOut->text.replace(at, kMarker.size(), record.description);
    row.descriptionOffset = at;
    row.descriptionLength = record.description.size();
  } else {
    std::optional<PackageRow> plain = AssemblePackageRow(record, packageVersion, mallItemHost);
    if (!plain) return std::nullopt;
    row.text = std::move(plain->text);
  }
  return row;
}

std::optional<GatheredRow> CollectItem(const ItemJob& job, const CollectItemSetup& setup, CollectEnvironment& env) {
  ItemRecord record;
  CollectItemRecord(job, setup, env, record);
  if (env.stopped() || record.title.empty()) return std::nullopt;
  ApplySellerRules(setup.seller, record);
  return GatherRow(record, Applied(setup).packageVersion, setup.endpoints.mallItemHost);
}

}  // namespace jhc
