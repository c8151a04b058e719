#include "session/service_check.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <optional>

#include "collect/category_props.hpp"
#include "collect/category_props_cache.hpp"
#include "collect/item_basic_info.hpp"
#include "collect/item_data_service.hpp"
#include "collect/item_description.hpp"
#include "collect/mobile_description_pages.hpp"
#include "collect/net_collect_network.hpp"
#include "collect/url_component.hpp"
#include "itemlist/item_recognition.hpp"
#include "net/fetch_page.hpp"
#include "settings/service_endpoints.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

constexpr const char* kAvailable = "可用";
constexpr const char* kAnswered = "有应答（未检查内容：用 --check-item 给出一个宝贝 ID）";

// The start of an answer for a line: control bytes as spaces, cut at a
// character's end.
std::string Excerpt(std::string_view answer) {
  const std::string text = ScrapedText(answer);
  constexpr std::size_t kMax = 40;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t width = static_cast<unsigned char>(text[end]) >= 0x81 && end + 1 < text.size() ? 2 : 1;
    if (end + width > kMax) break;
    end += width;
  }
  std::string out;
  for (std::size_t i = 0; i < end; ++i) out += (text[i] == '\r' || text[i] == '\n' || text[i] == '\t') ? ' ' : text[i];
  return out.empty() ? std::string("空应答") : out + (end < text.size() ? "…" : "");
}

// The result of a transfer: the web layer's reason, an error status, or
// (content decides) whether the markers the run reads are there.
struct Judged {
  std::string result;
  bool passed = false;
};

Judged Judge(const TransferOutcome& outcome, bool checkContent, bool markersFound, std::string_view shownAnswer) {
  if (!outcome.ok()) return {TransferFailureText(outcome.failure), false};
  if (!checkContent) return {kAnswered, true};
  if (outcome.httpStatus >= 400) return {"HTTP " + std::to_string(outcome.httpStatus), false};
  if (!markersFound) return {"应答不是预期内容：" + Excerpt(shownAnswer), false};
  return {kAvailable, true};
}

// An open-platform answer that refuses the key or the signature (the
// gateway's error codes 25 and 29).
bool SignatureRefused(std::string_view answer) {
  return answer.find("<code>25</code>") != std::string_view::npos ||
         answer.find("<code>29</code>") != std::string_view::npos;
}

class Checker {
 public:
  Checker(const StartupConfig& config, const ServiceCheckOptions& options)
      : m_config(config),
        m_options(options),
        m_network(CollectTimeouts{options.timeout, options.timeout, options.timeout}),
        m_id(options.itemId.empty() ? std::string("1") : UrlComponent(options.itemId)),
        m_content(!options.itemId.empty()) {}

  ServiceCheckLine line(const ServiceEndpoint& endpoint) {
    ServiceCheckLine out;
    out.service = std::string(endpoint.title);
    out.address = m_config.endpoints.*endpoint.field;
    const std::string& host = out.address;
    Judged judged;
    switch (endpoint.role) {
      case EndpointRole::ItemPage:
      case EndpointRole::MallItemPage: {
        const TransferOutcome page = m_network.page("http://" + host + "/item.htm?id=" + m_id, {});
        const std::string text = PageText(page);
        judged = Judge(page, m_content, RecognizeSingleItem(text).has_value(), text);
        break;
      }
      case EndpointRole::MobileDetail: {
        const TransferOutcome answer = m_network.download(MobileDetailAddress(host, m_id), {}, {}, AnswerKind::Service);
        const std::string json = ScrapedText(Utf8ToGbk(answer.body));
        judged = Judge(answer, m_content, HoldsDetailProps(json), json);
        break;
      }
      case EndpointRole::MobileDescription: {
        const TransferOutcome answer =
            m_network.download(MobileDescriptionAddress(host, m_id), {}, {}, AnswerKind::Service);
        const std::string json = ScrapedText(Utf8ToGbk(answer.body));
        judged = Judge(answer, m_content, MobileDescriptionPages(json).has_value(), json);
        break;
      }
      case EndpointRole::CategoryProperties: {
        const std::string cid = ExtractCategoryId(itemAnswer());
        const TransferOutcome answer =
            m_network.download(CategoryPropsAddress(host, cid.empty() ? "0" : cid), {}, {}, AnswerKind::Service);
        judged = Judge(answer, m_content && !cid.empty(), CategoryPropsCache::IsCategoryDefinitions(answer.body),
                       Utf8ToGbk(answer.body));
        break;
      }
      case EndpointRole::Stock: {
        const TransferOutcome answer =
            m_network.page("https://" + host + "/sib.htm?itemId=" + m_id,
                           StockRequestHeaders(m_config.endpoints.marketplaceItemHost, m_id, host));
        const std::string text = ScrapedText(PageText(answer));
        judged = Judge(answer, m_content, HoldsStock(text), text);
        break;
      }
      case EndpointRole::SecurityCheck:
        out.needed = false;
        judged = {"不发请求（只在页面标题中查找）", true};
        break;
      case EndpointRole::OpenPlatform:
        judged = backEnd(ItemDataBackEnd::OpenPlatform, out.needed);
        break;
      case EndpointRole::ItemProxy:
        judged = backEnd(ItemDataBackEnd::Proxy, out.needed);
        break;
      case EndpointRole::DirectItem:
        judged = backEnd(ItemDataBackEnd::Direct, out.needed);
        break;
      case EndpointRole::LoginPage:
      case EndpointRole::VendorPages: {
        // Asked by the desktop program's windows only; a run does without.
        out.needed = false;
        const std::string address =
            endpoint.role == EndpointRole::LoginPage ? "https://" + host + "/" : std::string(host);
        judged = Judge(m_network.page(address, {}), false, true, {});
        if (judged.passed) judged.result = "有应答";
        break;
      }
    }
    out.result = std::move(judged.result);
    out.passed = judged.passed;
    return out;
  }

  ServiceCheckLine credentials() const {
    ServiceCheckLine out;
    out.service = "凭据文件";
    out.address = PathToGbk(m_config.credentialsFile);
    struct stat st {};
    char mode[8] = "?";
    if (!m_config.credentialsFile.empty() && ::stat(m_config.credentialsFile.c_str(), &st) == 0)
      std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
    out.result = "权限 " + std::string(mode) + "，" + std::to_string(m_config.credentials.size()) + " 对凭据";
    out.passed = true;
    return out;
  }

 private:
  // The item-data back end: asked with the first pair that chooses it.
  Judged backEnd(ItemDataBackEnd which, bool& needed) {
    const ServiceCredential* pair = nullptr;
    for (const ServiceCredential& c : m_config.credentials)
      if (!pair && ChooseItemDataBackEnd(c.appKey) == which) pair = &c;
    if (!pair) {
      needed = false;
      return {"未使用（没有凭据选用它）", true};
    }
    const ItemDataFetch fetched = FetchItemData(m_network, m_options.itemId.empty() ? "1" : m_options.itemId,
                                                pair->appKey, pair->appSecret.reveal(), m_config.endpoints);
    const bool titled = !ExtractTitle(fetched.answer).empty();
    if (titled && m_itemAnswer.empty()) m_itemAnswer = fetched.answer;
    if (which == ItemDataBackEnd::OpenPlatform && fetched.transfer.ok() && SignatureRefused(fetched.answer))
      return {"签名请求未被接受：" + Excerpt(fetched.answer), false};
    return Judge(fetched.transfer, m_content, titled, fetched.answer);
  }

  // The first item answer a back end gave (for the category's id).
  const std::string& itemAnswer() { return m_itemAnswer; }

  const StartupConfig& m_config;
  const ServiceCheckOptions& m_options;
  NetCollectNetwork m_network;
  std::string m_id;
  bool m_content;
  std::string m_itemAnswer;
};

}  // namespace

bool ServiceCheckReport::neededServicesAnswer() const {
  for (const ServiceCheckLine& line : lines)
    if (line.needed && !line.passed) return false;
  return true;
}

std::string ServiceCheckLineText(const ServiceCheckLine& line) {
  return line.service + "  " + line.address + "  " + line.result;
}

ServiceCheckReport CheckServices(const StartupConfig& config, const ServiceCheckOptions& options) {
  Checker checker(config, options);
  ServiceCheckReport report;
  // The item-data back ends first: the category's id comes from their answer.
  std::vector<const ServiceEndpoint*> order;
  for (const ServiceEndpoint& e : ServiceEndpoints())
    if (e.role == EndpointRole::OpenPlatform || e.role == EndpointRole::ItemProxy || e.role == EndpointRole::DirectItem)
      order.push_back(&e);
  for (const ServiceEndpoint& e : ServiceEndpoints())
    if (!(e.role == EndpointRole::OpenPlatform || e.role == EndpointRole::ItemProxy ||
          e.role == EndpointRole::DirectItem))
      order.push_back(&e);
  std::vector<ServiceCheckLine> lines(ServiceEndpoints().size());
  for (const ServiceEndpoint* e : order)
    lines[static_cast<std::size_t>(e - ServiceEndpoints().data())] = checker.line(*e);
  report.lines = std::move(lines);
  report.lines.push_back(checker.credentials());
  return report;
}

}  // namespace jhc
