/*
 * Checks that addresses of files on this machine are recognised and cut out of an item's
 * description texts, while web addresses stay. Table tests cover the address check alone, then the
 * removal from the description and from the wireless description, comparing both the text left
 * over and the list of what was taken out. The last test runs the description step on a fake
 * network: reading the texts removes foreign local addresses, and storing the pictures afterwards
 * writes the program's own. That order matters, because the program's own addresses name local
 * files too.
 */
#include "collect/local_references.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collect/item_description.hpp"
#include "support/collect_fake_network.hpp"
#include "support/temp_dir.hpp"
#include "text/fs_path.hpp"
#include "text/md5_hex.hpp"

namespace jhc {
namespace {

using test::FakeCollectNetwork;
using test::Utf8;
using Via = FakeCollectNetwork::Via;

// Anything that would resolve to a path counts as local, relative ones included. Two leading
// slashes name a host, three name a path: "//img.alicdn.com/a.jpg" is not local, "///etc/passwd"
// is. Schemes match in any letter case, and an empty address, a fragment or a bare query is not
// local.
TEST(IsLocalAddress, NamesFilesOfThisMachineInEverySpelling) {
  struct Case {
    const char* address;
    bool local;
  };
  const Case cases[] = {
      {"file:///etc/passwd", true},
      {"FiLe://host/share", true},
      {"/etc/passwd", true},
      {"etc/passwd", true},
      {"../../etc/passwd", true},
      {"./a.jpg", true},
      {"C:Windowswin.ini", true},
      {"c:/Windows/win.ini", true},
      {"///etc/passwd", true},
      {"http://img.alicdn.com/a.jpg", false},
      {"HTTPS://x/y", false},
      {"//img.alicdn.com/a.jpg", false},
      {"data:image/gif;base64,R0", false},
      {"#top", false},
      {"?a=1", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLocalAddress(c.address), c.local) << c.address;
}

// Each hostile reference as the marketplace could send it, after the
// description's quotes are doubled and its backslashes removed.
TEST(RemoveLocalDescriptionReferences, TakesDisguisedReferencesAndLeavesWebAddresses) {
  struct Case {
    const char* name;
    // The input, then the text that must remain, then the removed values in document order,
    // spelled as they stood in the text and not decoded.
    std::string text;
    std::string left;
    std::vector<std::string> removed;
  };
  // Only the value goes; the tag, the attribute and its doubled quotes stay, so src=""/x"" becomes
  // src="""". References are decoded for the decision alone: &#x66; is "f", &#9; a tab that is
  // ignored inside a scheme. A srcset with one local entry is emptied whole, web entries included.
  // A plain url() in a style loses just its address, but one hidden behind references costs the
  // whole style value. Attributes such as title and alt, text outside tags and an unfinished tag
  // at the end are left alone.
  const Case cases[] = {
      {"hexadecimal reference",
       "<img src=\"\"&#x66;ile:///etc/passwd\"\">",
       "<img src=\"\"\"\">",
       {"&#x66;ile:///etc/passwd"}},
      {"decimal reference",
       "<IMG SRC=\"\"fil&#101;:///etc/passwd\"\">",
       "<IMG SRC=\"\"\"\">",
       {"fil&#101;:///etc/passwd"}},
      {"named colon", "<img src=\"\"file&colon;///etc/passwd\"\">", "<img src=\"\"\"\">", {"file&colon;///etc/passwd"}},
      {"tab inside the scheme",
       "<a href=\"\"f&#9;ile:///etc/passwd\"\">x</a>",
       "<a href=\"\"\"\">x</a>",
       {"f&#9;ile:///etc/passwd"}},
      {"raw tab and leading blanks", "<img src=\" \x01 f\tile:/x\">", "<img src=\"\">", {" \x01 f\tile:/x"}},
      {"bare absolute path", "<img src=\"\"/etc/passwd\"\">", "<img src=\"\"\"\">", {"/etc/passwd"}},
      {"relative climb",
       "<img class=\"\"p\"\" src='../../etc/passwd' />",
       "<img class=\"\"p\"\" src='' />",
       {"../../etc/passwd"}},
      {"drive letter, backslashes removed",
       "<table background=\"\"C:Windowswin.ini\"\">",
       "<table background=\"\"\"\">",
       {"C:Windowswin.ini"}},
      {"unquoted", "<img src=/root/.ssh/id_rsa alt=x>", "<img src= alt=x>", {"/root/.ssh/id_rsa"}},
      {"srcset",
       "<img srcset=\"\"http://a/1.jpg 1x, /etc/passwd 2x\"\">",
       "<img srcset=\"\"\"\">",
       {"http://a/1.jpg 1x, /etc/passwd 2x"}},
      {"style url",
       "<p style=\"\"background:url('/etc/shadow') no-repeat\"\">",
       "<p style=\"\"background:url('') no-repeat\"\">",
       {"/etc/shadow"}},
      {"style url behind references",
       "<p style=\"\"background:url(&#x2f;etc/shadow)\"\">",
       "<p style=\"\"\"\">",
       {"background:url(&#x2f;etc/shadow)"}},
      {"style element",
       "<style>.a{background:URL(/etc/x.png)}</style>b",
       "<style>.a{background:URL()}</style>b",
       {"/etc/x.png"}},
      {"two in one tag",
       "<img src=\"\"/a\"\" lowsrc=\"\"b/c\"\">",
       "<img src=\"\"\"\" lowsrc=\"\"\"\">",
       {"/a", "b/c"}},
      {"web addresses, fragments and other attributes stay",
       "<a href=\"\"#top\"\" title=\"\"/etc/passwd\"\"><img src=\"\"http://img.alicdn.com/a.jpg\"\" "
       "alt=\"\"../x\"\"></a> /etc/passwd 文字 <b",
       "<a href=\"\"#top\"\" title=\"\"/etc/passwd\"\"><img src=\"\"http://img.alicdn.com/a.jpg\"\" "
       "alt=\"\"../x\"\"></a> /etc/passwd 文字 <b",
       {}},
      // 0xB0 0x3C is no "<": GBK trail bytes start at 0x40.
      {"Chinese attribute text",
       "<img alt=\"\"\xB0\xA1\"\" src=\"\"/x\"\">",
       "<img alt=\"\"\xB0\xA1\"\" src=\"\"\"\">",
       {"/x"}},
  };
  for (const Case& c : cases) {
    // The removal edits its argument in place, so each row works on a copy and the call has to
    // precede the check of the text.
    std::string text = c.text;
    EXPECT_EQ(RemoveLocalDescriptionReferences(text), c.removed) << c.name;
    EXPECT_EQ(text, c.left) << c.name;
  }
}

TEST(RemoveLocalWirelessReferences, KeepsOnlyWebAddressesInPictures) {
  struct Case {
    const char* name;
    std::string text;
    std::string left;
    std::vector<std::string> removed;
  };
  // Stricter than the description's rule: a data: address goes as well, though IsLocalAddress does
  // not call it local. Backslashes are still present here, the tag matches in either case, and an
  // img that is already empty is not reported as removed.
  const Case cases[] = {
      {"absolute path",
       "<wapDesc><img>/root/.ssh/id_rsa</img></wapDesc>",
       "<wapDesc><img></img></wapDesc>",
       {"/root/.ssh/id_rsa"}},
      {"drive letter",
       "<wapDesc><IMG>C:\\Windows\\win.ini</IMG></wapDesc>",
       "<wapDesc><IMG></IMG></wapDesc>",
       {"C:\\Windows\\win.ini"}},
      {"relative climb",
       "<wapDesc><img>../../etc/passwd</img>\"\"<txt>甲</txt></wapDesc>",
       "<wapDesc><img></img>\"\"<txt>甲</txt></wapDesc>",
       {"../../etc/passwd"}},
      {"disguised scheme",
       "<wapDesc><img>&#x66;ile:///x</img><img>data:x</img></wapDesc>",
       "<wapDesc><img></img><img></img></wapDesc>",
       {"&#x66;ile:///x", "data:x"}},
      {"web addresses stay",
       "<wapDesc><img>http://img.alicdn.com/w.jpg</img><img> https://a/b.png</img><img></img></wapDesc>",
       "<wapDesc><img>http://img.alicdn.com/w.jpg</img><img> https://a/b.png</img><img></img></wapDesc>",
       {}},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(RemoveLocalWirelessReferences(text), c.removed) << c.name;
    EXPECT_EQ(text, c.left) << c.name;
  }
}

// The query is percent-encoded JSON; for id 12 it reads {"item_num_id":"12"}. Host and port must
// equal the test's descCdnHost, or the answer is registered under an address nobody requests.
std::string WirelessAddress(const std::string& id) {
  return "http://127.0.0.1:9011/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%22" + id + "%22%7D";
}

// Through the item's description step: the disguised references are gone
// and logged, the pictures the program stores itself are pointed at.
TEST(DescriptionLocalReferences, ForeignOnesAreRemovedAndLoggedTheProgramsOwnStay) {
  FakeCollectNetwork network;
  std::vector<std::string> log;
  // The check point always answers "go on", so no step is cut short.
  CollectEnvironment env{network, [&](std::string_view m) { log.emplace_back(m); }, [] { return true; }};
  // Shows up in the expected log lines as thread 2, item 3 of 7.
  const ItemPosition position{2, 3, 7};
  test::TempDir dir;
  const std::string picFolder = PathToGbk(dir.path() / "csv1");
  EndpointSettings endpoints;
  endpoints.mobileDetailHost = "127.0.0.1:9010";
  endpoints.descCdnHost = "127.0.0.1:9011";

  // FF D8 FF E0 are the opening bytes of a JPEG file, so the answer looks like a picture.
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg body";
  // One disguised reference, one plain and one web picture. The last has no scheme and is fetched
  // over http, hence the address answered below.
  network.answer("http://127.0.0.1:9010/cache/wdesc/5.0?id=12",
                 "tfsContent : '<img src=\"&#x66;ile:///etc/passwd\"><img src=\"/etc/passwd\">"
                 "<img src=\"//img.alicdn.com/a.jpg\">',");
  network.answer(WirelessAddress("12"),
                 Utf8(u8R"({"data":{"pages":["<img>../../etc/passwd</img>","<img>//img.alicdn.com/w.jpg</img>"]}})"));
  network.answerVia(Via::HttpObject, "http://img.alicdn.com/a.jpg", jpeg);
  network.answerVia(Via::HttpObject, "http://img.alicdn.com/w.jpg", jpeg);

  DescriptionTexts t = ReadDescriptionTexts("", false, "12", endpoints, position, env);
  // Each line quotes the reference as it was sent, still encoded, and the wireless text has its
  // own label. Searching the log leaves other lines and their order open.
  for (const char* line : {" 线程：2  第:3/7 个宝贝 描述 本地文件地址 已经删除：&#x66;ile:///etc/passwd\r\n",
                           " 线程：2  第:3/7 个宝贝 描述 本地文件地址 已经删除：/etc/passwd\r\n",
                           " 线程：2  第:3/7 个宝贝 无线描述 本地文件地址 已经删除：../../etc/passwd\r\n"})
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;

  // Runs on the texts already cleaned, so the local addresses it puts in are not taken for foreign
  // ones.
  LocalizeDescriptionPictures(t, "T", picFolder, {PictureMode::All, PictureFailureMode::RetryThenRemove, {}}, position,
                              env);
  const std::string folder = JoinPath(picFolder, "T");
  // A stored picture is named by the MD5 of its address without scheme and slashes:
  // "img.alicdn.com/a.jpg" for the first one.
  const std::string own = JoinPath(folder, Md5Hex("img.alicdn.com/a.jpg", true) + ".jpg");
  const std::string ownWireless = JoinPath(folder, Md5Hex("img.alicdn.com/w.jpg", true) + ".jpg");
  // The two emptied tags remain in place. The description points at its picture by file address,
  // the wireless text by plain path.
  EXPECT_EQ(t.description, "<img src=\"\"\"\"><img src=\"\"\"\"><img src=\"\"" + FileAddress(own) + "\"\">");
  EXPECT_EQ(t.wirelessDesc, "<wapDesc><img></img><img>" + ownWireless + "</img></wapDesc>");
}

}  // namespace
}  // namespace jhc
