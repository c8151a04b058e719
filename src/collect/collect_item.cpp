#include "collect/collect_item.hpp"

#include "collect/category_props.hpp"
#include "collect/item_basic_info.hpp"
#include "collect/item_data_service.hpp"
#include "collect/item_description.hpp"
#include "collect/item_pictures.hpp"
#include "collect/picture_namer.hpp"
#include "collect/url_component.hpp"
#include "net/fetch_page.hpp"
#include "package/package_row.hpp"
#include "text/carried_characters.hpp"
#include "text/codepage.hpp"
#include "text/gbk.hpp"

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

// The category's definitions; failure is set to why when they were asked
// for and did not come.
std::string CategoryDefinitions(const std::string& cid, const CollectItemSetup& setup, CollectEnvironment& env,
                                std::string& failure) {
  // Only a digits-only id is a category: anything else is neither cached nor
  // asked for with a broken address.
  if (!CategoryPropsCache::IsCacheableId(cid)) return {};
  std::string bytes = setup.categoryCache ? setup.categoryCache->read(cid) : std::string();
  if (bytes.empty()) {
    TransferOutcome fetched =
        env.download(CategoryPropsAddress(setup.endpoints.categoryPropsHost, cid), {}, {}, AnswerKind::Service);
    bytes = std::move(fetched.body);
    if (env.stopped()) return {};
    // An answer that is not definitions (cut, garbage, an error page) is
    // neither kept nor searched.
    if (!CategoryPropsCache::IsCategoryDefinitions(bytes)) {
      failure = UnusableAnswerReason(fetched);
      return {};
    }
    if (setup.categoryCache) setup.categoryCache->write(cid, bytes);
  }
  return ScrapedText(Utf8ToGbk(bytes));
}

}  // namespace

ItemDataAnswered CollectItemRecord(const ItemJob& job, const CollectItemSetup& setup, CollectEnvironment& env,
                                   ItemRecord& record, bool& localPictures) {
  localPictures = false;
  const ItemPosition& at = job.position;
  const std::string w = std::to_string(at.worker);
  const std::string idInAddress = UrlComponent(job.itemId);
  const EndpointSettings& hosts = setup.endpoints;
  record.itemId = job.itemId;

  ItemDataFetch fetched;
  if (job.credential)
    fetched =
        FetchItemData(env, job.itemId, job.credential->appKey, job.credential->appSecret.reveal(), hosts, env.clock());
  // Control bytes of a page would cut paths and cells short.
  const std::string answer = ScrapedText(fetched.answer);
  ItemDataAnswered answered{!answer.empty(), job.credential ? UnusableAnswerReason(fetched.transfer) : ""};
  record.isMall = IsMallAnswer(answer);
  env.log("线程：" + w + "  开始获取 第：" + Position(at) + " 个宝贝   基本信息！\r\n");
  record.title = ExtractTitle(answer);
  record.cid = ExtractCategoryId(answer);
  if (env.stopped()) return answered;
  // The main pictures and the swatches are named by the answer: they go out
  // now beside the requests the answer alone decides, behind one check point.
  PictureQueue pictureQueue(env.network());
  const bool picturesAhead = setup.pictureOverlap == RequestOverlap::Overlapped;
  const PictureQueueRoute pictureRoute(env, picturesAhead ? &pictureQueue : nullptr);
  ItemPrefetch prefetch(env.network(), setup.categoryCache);
  const PrefetchRoute route(env, prefetch);
  const bool requestsAhead = setup.requestOverlap == RequestOverlap::Overlapped;
  if ((requestsAhead || picturesAhead) && env.proceed()) {
    if (picturesAhead) {
      pictureQueue.add(ItemPictureRequests(answer, record.isMall));
      pictureQueue.startWaiting();
    }
    if (requestsAhead)
      for (const ItemRequest& request :
           AnswerDependentRequests({answer, record.isMall, record.cid, idInAddress}, hosts, setup.categoryCache))
        prefetch.start(request);
  }

  const TransferOutcome mobileDetail =
      env.download(MobileDetailAddress(hosts.mobileDetailHost, idInAddress), {}, {}, AnswerKind::Service);
  const std::string mobileJson = ScrapedText(Utf8ToGbk(mobileDetail.body));
  record.detailProps = DetailPropsFromMobileJson(mobileJson);
  record.foodParams = FoodSafetyText(record.detailProps, answer, record.isMall);
  if (env.stopped()) return answered;
  if (!mobileDetail.ok() || !HoldsDetailProps(mobileJson))
    env.missing().add(MissingPart::CategoryProperties, UnusableAnswerReason(mobileDetail));

  std::string definitionsFailure;
  const std::string definitions = CategoryDefinitions(record.cid, setup, env, definitionsFailure);
  if (env.stopped()) return answered;
  // Without properties to map, the definitions change nothing.
  if (!definitionsFailure.empty() && !record.detailProps.empty())
    env.missing().add(MissingPart::CategoryProperties, definitionsFailure);
  PropertyMapping mapping = MapDetailProps(record.detailProps, definitions, answer, record.isMall);
  record.cateProps = std::move(mapping.cateProps);
  record.propAlias = std::move(mapping.propAlias);
  record.inputPids = std::move(mapping.inputPids);
  record.inputValues = std::move(mapping.inputValues);
  for (const std::string& pair : mapping.unknown)
    env.log("  宝贝ID：" + job.itemId + " 类目属性未找到：" + pair + "\r\n");
  if (!mapping.unknown.empty()) env.missing().add(MissingPart::CategoryProperties);

  PriceAndStock priceAndStock;
  if (record.isMall) {
    record.skuProps = MallSkuList(answer);
    priceAndStock = ExtractPriceAndStock(answer, {}, true);
  } else {
    const std::vector<OrdinarySku> skus = OrdinarySkus(answer);
    const std::string stockAddress = StockServiceAddress(answer);
    std::string stockAnswer;
    // An answer that names no stock service has no stock to ask for.
    if (!stockAddress.empty()) {
      TransferOutcome stock =
          env.page(stockAddress, StockRequestHeaders(hosts.marketplaceItemHost, idInAddress, hosts.skuStockHost));
      const bool arrived = stock.ok();
      const std::string reason = UnusableAnswerReason(stock);
      stockAnswer = ScrapedText(PageText(std::move(stock)));
      if (env.stopped()) return answered;
      if (!arrived || !HoldsStock(stockAnswer)) env.missing().add(MissingPart::Stock, reason);
    }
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
  if (env.stopped()) return answered;
  const AppliedSettings applied = Applied(setup);
  const DescriptionPictureOptions pictureOptions{applied.pictureMode, applied.pictureFailureMode,
                                                 setup.seller.portableFolder};
  // Every picture address but the description backgrounds' is known now;
  // the description's are taken first, and go out as the first is taken.
  pictureQueue.addNext(DescriptionPictureRequests(texts, pictureOptions));
  const int storedDescriptionPictures =
      LocalizeDescriptionPictures(texts, record.title, setup.picFolder, pictureOptions, at, env);
  localPictures = storedDescriptionPictures > 0 && pictureOptions.portableFolder.empty();
  record.description = std::move(texts.description);
  record.subtitle = std::move(texts.subtitle);
  record.wirelessDesc = std::move(texts.wirelessDesc);
  if (env.stopped()) return answered;

  PictureNamer namer(record.title, record.itemId, env.clock());
  const PictureTarget pictures{setup.picFolder, record.itemId};
  record.pictureList =
      CollectMainPictures(answer, record.isMall, Applied(setup).packageVersion, namer, pictures, at, env);
  if (env.stopped()) return answered;
  record.pictureList += CollectSalePropertyPictures(answer, Live(setup).layout4xChecked, namer, pictures, at, env);
  return answered;
}

ItemDataAnswered CollectItemRecord(const ItemJob& job, const CollectItemSetup& setup, CollectEnvironment& env,
                                   ItemRecord& record) {
  bool localPictures = false;
  return CollectItemRecord(job, setup, env, record, localPictures);
}

std::string_view FailedStepText(FailedStep step) {
  switch (step) {
    case FailedStep::ItemData:
      return "获取宝贝数据";
    case FailedStep::Title:
      return "读取宝贝标题";
    case FailedStep::Stopped:
      return "采集中被停止";
    case FailedStep::NotStarted:
      return "停止前未开始";
  }
  return {};
}

CollectedItem CollectItem(const ItemJob& job, const CollectItemSetup& setup, CollectEnvironment& env) {
  ItemRecord record;
  bool localPictures = false;
  const ItemDataAnswered answered = CollectItemRecord(job, setup, env, record, localPictures);
  if (env.stopped()) return CollectedItem::Failed(FailedStep::Stopped);
  if (record.title.empty())
    return CollectedItem::Failed(answered ? FailedStep::Title : FailedStep::ItemData, answered.reason);
  const TitleOutcome title = ApplySellerRules(setup.seller, record);
  if (title.overLimit) {
    env.log("  宝贝ID：" + job.itemId + " 标题超过60字节（" + std::to_string(title.bytes) + " 字节）\r\n");
    if (title.cut)
      env.log("  宝贝ID：" + job.itemId + " 标题已截断为 " + std::to_string(GbkTitleBytes(record.title)) + " 字节\r\n");
  }
  const PackageLayout layout = Applied(setup).packageVersion;
  if (layout != PackageLayout::Current)
    if (const std::vector<char32_t> lost = PlainCellCarriedCharacters(record); !lost.empty())
      env.log("  宝贝ID：" + job.itemId + " 以下字符GBK中没有，已从标题等文字单元格略去（描述中保留）：" +
              CodePointNames(lost) + "\r\n");
  std::optional<GatheredRow> row = AssemblePackageRow(record, layout, setup.endpoints.mallItemHost);
  if (!row) return CollectedItem::Failed(FailedStep::Title);
  if (env.missing().any()) env.log(PartialItemLogLine(job.itemId, env.missing()));
  CollectedItem collected = CollectedItem::Collected(std::move(*row), env.missing());
  collected.longTitle = title.overLimit;
  collected.localPictures = localPictures;
  return collected;
}

}  // namespace jhc
