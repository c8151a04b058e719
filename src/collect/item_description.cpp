#include "collect/item_description.hpp"

#include <optional>
#include <system_error>
#include <utility>

#include "collect/item_pictures.hpp"
#include "collect/local_references.hpp"
#include "collect/mobile_description_pages.hpp"
#include "collect/picture_conversion.hpp"
#include "collect/picture_type.hpp"
#include "package/portable_package.hpp"
#include "text/carried_characters.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"
#include "text/html_references.hpp"
#include "text/md5_hex.hpp"
#include "text/pattern_matcher.hpp"
#include "text/replace_many.hpp"
#include "text/text_between.hpp"

namespace jhc {
namespace {

std::string Position(const ItemPosition& p) {
  return std::to_string(p.itemNumber) + "/" + std::to_string(p.totalItems);
}

// One pass over a text for its pictures: the pattern, the text, and whether
// the stored copy is named by a file address.
struct PicturePattern {
  enum class Text { Description, Wireless };
  const char* pattern;
  Text text;
  bool fileAddress;
};

struct Download {
  std::string bytes;
  std::string type;
};

// The first try may come from the item's picture queue; a retry is sent anew.
enum class Try { First, Again };

Download DownloadPicture(const std::string& address, const std::string& name, Try attempt, CollectEnvironment& env) {
  Download d;
  d.bytes = attempt == Try::First ? env.picture({PictureRequest::Via::HttpObject, address}).body
                                  : env.fetchWithHttpObject(address);
  d.type = PictureType(d.bytes);
  // An unknown type (or tiff) is often a cut answer of the request object.
  if (name.size() + 1 + d.type.size() > 20) {
    d.bytes = env.downloadPicture(address);
    d.type = PictureType(d.bytes);
  }
  if (IsFailedPictureDownload(d.bytes)) return d;
  // Stored as the picture space takes it; one that cannot be decoded is a
  // failed picture like an empty answer.
  StorablePicture picture = PictureForPictureSpace(d.bytes);
  if (picture.conversion == PictureConversion::Undecodable) return {};
  if (picture.conversion == PictureConversion::Converted) {
    d.bytes = std::move(picture.bytes);
    d.type = PictureType(d.bytes);
  }
  return d;
}

// The reference a description gets for a stored picture.
std::string PictureReference(const std::string& fullPath, std::string_view picFolder, const std::string& portableFolder,
                             bool fileAddress) {
  if (!portableFolder.empty()) {
    // The package folder is the one holding the CSV: the picture folder's parent.
    const std::string packageFolder = PathToGbk(GbkToPath(std::string(picFolder)).parent_path());
    if (auto address = PortablePictureAddress(portableFolder, packageFolder, fullPath)) return *address;
  }
  return fileAddress ? FileAddress(fullPath) : fullPath;
}

const PicturePattern kPicturePasses[] = {
    {"<IMG .*?src=\"\"http://(.*?)\".*?>", PicturePattern::Text::Description, true},
    {"\\<img\\>http://(.*?)\\<\\/img\\>", PicturePattern::Text::Wireless, false},
    {"background=\"\"http://(.*?)\"\"", PicturePattern::Text::Description, true},
};

std::vector<PatternMatch> PassMatches(const std::string& subject, const PicturePattern& pass) {
  PatternOptions patternOptions;
  return MatchAll(subject, pass.pattern, patternOptions);
}

bool Skipped(const DescriptionPictureOptions& options, std::string_view address) {
  return options.pictureMode == PictureMode::PictureSpaceOnly && FindGbk(address, "taobao") == std::string::npos;
}

std::string FetchAddress(std::string_view address) {
  return ReplaceMany("http://" + std::string(address), {{"amp;", ""}});
}

// The first tries of one pass's pictures over its text as it stands, the
// skipped ones left out.
std::vector<PictureRequest> PassRequests(const std::string& subject, const PicturePattern& pass,
                                         const DescriptionPictureOptions& options) {
  std::vector<PictureRequest> requests;
  for (const PatternMatch& match : PassMatches(subject, pass)) {
    const std::string address = MatchGroupText(subject, match, 1);
    if (!Skipped(options, address)) requests.push_back({PictureRequest::Via::HttpObject, FetchAddress(address)});
  }
  return requests;
}

// Whether an address can start after the byte `before` (0 at the text's
// start, 1 after a double-byte character): after a quote, "(", "=", ">" or a blank, as
// attribute values, style addresses and mobile pages hold them.
bool AddressCanStartAfter(char before) {
  constexpr std::string_view kStarts("\"'(=> \t\r\n");
  return before == '\0' || kStarts.find(before) != std::string_view::npos;
}

// The bytes that end a "file:" reference after the byte `before`. Every one
// is below 0x40, so no trail byte of a GBK character is taken for one.
const char* FileReferenceEnds(char before) {
  switch (before) {
    case '"':
      return "\"<>\r\n";
    case '\'':
      return "'<>\r\n";
    case '(':
      return ")\"'<>\r\n";
    default:
      return " \t\r\n\"'<>";
  }
}

// The longest prefix of a GBK name, cut between characters, whose name on the
// disk fits kTitleFolderMaxBytes.
std::string CutToDiskName(std::string name) {
  if (GbkToUtf8(name).size() <= kTitleFolderMaxBytes) return name;
  std::size_t end = 0;
  std::size_t diskBytes = 0;
  while (end < name.size()) {
    const std::size_t length = GbkCharLength(name, end);
    const std::size_t charBytes = GbkToUtf8(std::string_view(name).substr(end, length)).size();
    if (diskBytes + charBytes > kTitleFolderMaxBytes) break;
    diskBytes += charBytes;
    end += length;
  }
  name.resize(end);
  return name;
}

}  // namespace

std::vector<PictureRequest> DescriptionPictureRequests(const DescriptionTexts& texts,
                                                       const DescriptionPictureOptions& options) {
  std::vector<PictureRequest> requests;
  if (options.pictureMode == PictureMode::None) return requests;
  // The third pass reads the description as the first pass leaves it, so its
  // pictures are known only when it comes.
  for (const PicturePattern& pass : {kPicturePasses[0], kPicturePasses[1]}) {
    auto more = PassRequests(pass.text == PicturePattern::Text::Description ? texts.description : texts.wirelessDesc,
                             pass, options);
    requests.insert(requests.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  return requests;
}

std::string TitleFolderName(std::string_view title) {
  // No control byte in a file name, whatever the page held; no character
  // GBK lacks either: the UTF-16 layout would write the reference carrying
  // it as the character, and the path would name another folder.
  std::string name;
  for (char c : WithoutCarriedCharacters(title))
    if (static_cast<unsigned char>(c) >= 0x20) name += c;
  name = ReplaceMany(name, {{"/", ""},
                            {"\\", ""},
                            {".", ""},
                            {"%", ""},
                            {" ", ""},
                            {":", ""},
                            {"\t", ""},
                            {"*", ""},
                            {"?", ""},
                            {"\"", ""},
                            {">", ""},
                            {"<", ""},
                            {"|", ""}});
  return CutToDiskName(std::move(name));
}

std::string NormaliseDescription(std::string_view description) {
  return ReplaceMany(description, {{"=\"\"//", "=\"\"http://"}, {"https://", "http://"}, {"\\", ""}});
}

std::string NormaliseWirelessDescription(std::string_view wirelessDesc) {
  return ReplaceMany(wirelessDesc, {{"<img>//", "<img>http://"}, {"https://", "http://"}});
}

std::string FileAddress(std::string_view fullPath) {
  // A POSIX path brings its own leading slash.
  return (fullPath.starts_with("/") ? "file://" : "file:///") + std::string(fullPath);
}

std::vector<std::string> RemoveFileReferences(std::string& text) {
  std::vector<std::string> removed;
  // The byte before the current character, when it is a single byte.
  char before = '\0';
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = GbkCharLength(text, i);
    if (length == 1 && AddressCanStartAfter(before) && StartsWithNoCase(std::string_view(text).substr(i), "file:")) {
      std::size_t end = text.find_first_of(FileReferenceEnds(before), i + 5);
      if (end == std::string::npos) end = text.size();
      removed.push_back(text.substr(i, end - i));
      text.erase(i, end - i);
      continue;
    }
    before = length == 1 ? text[i] : '\x01';
    i += length;
  }
  return removed;
}

std::string DescriptionSourceAddress(std::string_view itemAnswer, bool isMall, std::string_view mobileDetailHost,
                                     std::string_view itemId) {
  if (!isMall) return "http://" + std::string(mobileDetailHost) + "/cache/wdesc/5.0?id=" + std::string(itemId);
  const std::string descUrl = Trim(TextBetween(itemAnswer, "descUrl#引号:#引号", "#引号"));
  return descUrl.empty() ? std::string() : "http:" + descUrl;
}

std::string MobileDescriptionAddress(std::string_view descCdnHost, std::string_view itemId) {
  return "http://" + std::string(descCdnHost) +
         "/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%22" + std::string(itemId) + "%22%7D";
}

DescriptionTexts ReadDescriptionTexts(std::string_view itemAnswer, bool isMall, std::string_view itemId,
                                      const EndpointSettings& endpoints, const ItemPosition& position,
                                      CollectEnvironment& env) {
  DescriptionTexts out;
  env.log("线程：" + std::to_string(position.worker) + "  开始获取 第：" + Position(position) +
          "  个宝贝   描述信息！\r\n");
  std::string description;
  out.subtitle = DecodeHtmlReferences(isMall ? Trim(TextBetween(itemAnswer, "<p>", "</p>"))
                                             : Trim(TextBetween(itemAnswer, "subtitle#引号>", "</p>")));
  // A mall item whose answer names no description source has none.
  if (const std::string address = DescriptionSourceAddress(itemAnswer, isMall, endpoints.mobileDetailHost, itemId);
      !address.empty()) {
    const char* left = isMall ? "var desc='" : "tfsContent : '";
    const char* right = isMall ? "';" : "',";
    const TransferOutcome answer = env.download(address, {}, {}, AnswerKind::Service);
    const std::string source = ScrapedText(answer.body);
    description = TextBetween(source, left, right);
    if (!env.stopped() && (!answer.ok() || !HasTextBetween(source, left, right)))
      env.missing().add(MissingPart::Description, UnusableAnswerReason(answer));
  }
  description = ReplaceMany(description, {{"\"", "\"\""}});

  const TransferOutcome mobileAnswer =
      env.download(MobileDescriptionAddress(endpoints.descCdnHost, itemId), {}, {}, AnswerKind::Service);
  const std::string mobile = ScrapedText(Utf8ToGbk(mobileAnswer.body));
  const std::optional<std::string> pages = MobileDescriptionPages(mobile);
  // An empty page list ("pages":[]) is a mobile description without pages.
  if (!env.stopped() && (!mobileAnswer.ok() || !pages))
    env.missing().add(MissingPart::WirelessDescription, UnusableAnswerReason(mobileAnswer));
  out.description = NormaliseDescription(description);
  out.wirelessDesc = NormaliseWirelessDescription("<wapDesc>" + pages.value_or("") + "</wapDesc>");
  const std::string w = std::to_string(position.worker);
  for (const auto& [text, part] : {std::pair{&out.description, "描述"}, std::pair{&out.wirelessDesc, "无线描述"}}) {
    std::vector<std::string> removed = RemoveFileReferences(*text);
    // What hides as a browser reads it, after the plain "file:" references.
    const std::vector<std::string> disguised =
        text == &out.description ? RemoveLocalDescriptionReferences(*text) : RemoveLocalWirelessReferences(*text);
    removed.insert(removed.end(), disguised.begin(), disguised.end());
    for (const std::string& reference : removed)
      env.log(" 线程：" + w + "  第:" + Position(position) + " 个宝贝 " + part + " 本地文件地址 已经删除：" +
              reference + "\r\n");
  }
  env.log("线程：" + std::to_string(position.worker) + "  成功获取 第：" + Position(position) +
          "  个宝贝   描述信息！\r\n");
  return out;
}

int LocalizeDescriptionPictures(DescriptionTexts& texts, std::string_view title, std::string_view picFolder,
                                const DescriptionPictureOptions& options, const ItemPosition& position,
                                CollectEnvironment& env) {
  int stored = 0;
  if (options.pictureMode == PictureMode::None) return stored;
  const std::string w = std::to_string(position.worker);
  const std::string at = Position(position);
  int passNumber = 0;
  for (const PicturePattern& pass : kPicturePasses) {
    ++passNumber;
    if (env.stopped()) return stored;
    std::string& text = pass.text == PicturePattern::Text::Description ? texts.description : texts.wirelessDesc;
    const std::string subject = text;
    const std::vector<PatternMatch> matches = PassMatches(subject, pass);
    if (matches.empty()) continue;
    // The item's queue holds the first two passes' pictures from the start.
    if (passNumber == 3 && env.pictureQueue()) env.pictureQueue()->addNext(PassRequests(subject, pass, options));
    const std::string folder = JoinPath(picFolder, TitleFolderName(title));
    std::error_code ec;
    std::filesystem::create_directories(GbkToPath(folder), ec);
    const std::string k = std::to_string(matches.size());
    for (std::size_t m = 0; m < matches.size(); ++m) {
      if (!env.proceed()) return stored;
      const std::string i = std::to_string(m + 1);
      const std::string address = MatchGroupText(subject, matches[m], 1);
      const std::string original = "http://" + address;
      if (Skipped(options, address)) {
        env.log(" 线程：" + w + "  正在下载第:" + at + " 个宝贝 描述图片 " + i + "/" + k +
                "  非淘宝空间图片 已跳过\r\n");
        continue;
      }
      env.log(" 线程：" + w + "  正在下载第:" + at + " 个宝贝 描述图片 " + i + "/" + k + "\r\n");
      const std::string fetchAddress = FetchAddress(address);
      const std::string name = Md5Hex(address, true);
      Download d = DownloadPicture(fetchAddress, name, Try::First, env);
      bool failed = IsFailedPictureDownload(d.bytes);
      auto store = [&] {
        const std::string fullPath = JoinPath(folder, name + "." + d.type);
        const std::string reference = PictureReference(fullPath, picFolder, options.portableFolder, pass.fileAddress);
        // A copy that could not be written is not pointed at: the text keeps
        // the marketplace address instead of naming a missing file.
        if (!SavePictureFile(GbkToPath(fullPath), d.bytes)) {
          ++env.missing().descriptionPictures;
          return;
        }
        ReplaceOptions ignore;
        ignore.letterCase = Case::Ignore;
        text = ReplaceMany(text, {{original, reference}}, ignore);
        ++stored;
      };
      auto remove = [&] {
        ReplaceOptions ignore;
        ignore.letterCase = Case::Ignore;
        text = ReplaceMany(text, {{original, ""}}, ignore);
      };
      if (!failed) {
        store();
        continue;
      }
      if (env.stopped()) return stored;
      switch (options.pictureFailureMode) {
        case PictureFailureMode::Remove:
          ++env.missing().descriptionPictures;
          remove();
          env.log(" 线程：" + w + "  第:" + at + " 个宝贝 描述图片 字节集为0 已经删除 " + i + "/" + k + "\r\n");
          break;
        case PictureFailureMode::RetryThenRemove:
          env.log(" 线程：" + w + "  第:" + at + " 个宝贝 描述图片 字节集为0 正在重新下载 " + i + "/" + k + "\r\n");
          d = DownloadPicture(fetchAddress, name, Try::Again, env);
          if (env.stopped()) return stored;
          failed = IsFailedPictureDownload(d.bytes);
          if (!failed) {
            store();
          } else {
            ++env.missing().descriptionPictures;
            remove();
            if (passNumber == 3)
              env.log(" 线程：" + w + "  第:" + at + " 个宝贝 描述图片 字节集为0 重新下载失败===已经删除图片 " + i +
                      "/" + k + "\r\n");
          }
          break;
        case PictureFailureMode::Keep:
          // The text keeps the marketplace address, but the package has no copy.
          ++env.missing().descriptionPictures;
          break;
      }
    }
  }
  return stored;
}

}  // namespace jhc
