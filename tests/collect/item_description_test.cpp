#include "collect/item_description.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collect/picture_type.hpp"
#include "support/collect_fake_network.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/md5_hex.hpp"

namespace jhc {
namespace {

using test::FakeCollectNetwork;
using test::Utf8;
using Via = FakeCollectNetwork::Via;

// Picture options whose texts point at this machine's files (no portable
// folder).
DescriptionPictureOptions OnThisMachine(PictureMode mode, PictureFailureMode failure) { return {mode, failure, {}}; }

const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg body";
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "png body";

EndpointSettings Endpoints() {
  EndpointSettings e;
  e.mobileDetailHost = "127.0.0.1:9010";
  e.descCdnHost = "127.0.0.1:9011";
  return e;
}

std::string WirelessAddress(const std::string& id) {
  return "http://127.0.0.1:9011/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%22" + id + "%22%7D";
}

struct DescriptionFixture : ::testing::Test {
  FakeCollectNetwork network;
  std::vector<std::string> log;
  CollectEnvironment env{network, [this](std::string_view m) { log.emplace_back(m); }, [] { return true; }};
  ItemPosition position{2, 3, 7};
  test::TempDir dir;
  std::string picFolder = PathToGbk(dir.path() / "csv1");

  bool logged(const std::string& text) const {
    for (const std::string& line : log)
      if (line == text) return true;
    return false;
  }
};

TEST_F(DescriptionFixture, MallItemReadsSubtitleDescriptionAndMobilePages) {
  const std::string answer = "<p> 好看的裙子 </p>\"descUrl\":\"//127.0.0.1:9012/desc/1.js \"天猫Tmall";
  network.answer("http://127.0.0.1:9012/desc/1.js",
                 "var desc='<p class=\"x\"><img src=\"//img.alicdn.com/a.jpg\"> https://b.example/\\s</p>';");
  network.answer(WirelessAddress("11"),
                 Utf8(u8R"({"data":{"pages":["<img>//img.alicdn.com/w.jpg</img>","<txt>甲,乙</txt>"]}})"));
  const DescriptionTexts t = ReadDescriptionTexts(answer, true, "11", Endpoints(), position, env);
  EXPECT_EQ(t.subtitle, "好看的裙子");
  EXPECT_EQ(t.description, "<p class=\"\"x\"\"><img src=\"\"http://img.alicdn.com/a.jpg\"\"> http://b.example/s</p>");
  // The pages joined as they are, the seller's comma kept.
  EXPECT_EQ(t.wirelessDesc, "<wapDesc><img>http://img.alicdn.com/w.jpg</img><txt>甲,乙</txt></wapDesc>");
  EXPECT_TRUE(logged("线程：2  开始获取 第：3/7  个宝贝   描述信息！\r\n"));
  EXPECT_TRUE(logged("线程：2  成功获取 第：3/7  个宝贝   描述信息！\r\n"));
}

TEST_F(DescriptionFixture, OrdinaryItemReadsTheMobileDescriptionService) {
  network.answer("http://127.0.0.1:9010/cache/wdesc/5.0?id=12", "x tfsContent : '<b>描述</b>', y");
  const DescriptionTexts t =
      ReadDescriptionTexts("<p class=\"subtitle\">卖点</p>", false, "12", Endpoints(), position, env);
  EXPECT_EQ(t.subtitle, "卖点");
  EXPECT_EQ(t.description, "<b>描述</b>");
  // The mobile description that fails still gives the empty wrapper.
  EXPECT_EQ(t.wirelessDesc, "<wapDesc></wapDesc>");
}

TEST_F(DescriptionFixture, MissingSourcesGiveEmptyTexts) {
  const DescriptionTexts t = ReadDescriptionTexts("", true, "13", Endpoints(), position, env);
  EXPECT_EQ(t.description, "");
  EXPECT_EQ(t.subtitle, "");
  // No description address in the answer: nothing broken is requested.
  for (const auto& r : network.requests()) EXPECT_NE(r.address, "http:");
}

TEST(RemoveFileReferences, TakesEveryLocalFileReferenceAndNothingElse) {
  struct Case {
    const char* name;
    std::string text;
    std::string left;
    std::vector<std::string> removed;
  };
  const Case cases[] = {
      {"doubled quotes", "<img src=\"\"file:///etc/passwd\"\">", "<img src=\"\"\"\">", {"file:///etc/passwd"}},
      {"any case, spaces inside quotes",
       "<IMG SRC=\"\"FILE:///C:/My Documents/a.jpg\"\" />",
       "<IMG SRC=\"\"\"\" />",
       {"FILE:///C:/My Documents/a.jpg"}},
      {"single quotes", "<img src='File://host/share/x.png'>", "<img src=''>", {"File://host/share/x.png"}},
      {"css url",
       "style=\"\"background:url(file:///etc/shadow) no-repeat\"\"",
       "style=\"\"background:url() no-repeat\"\"",
       {"file:///etc/shadow"}},
      {"unquoted attribute", "<img src=file:/etc/hosts alt=x>", "<img src= alt=x>", {"file:/etc/hosts"}},
      {"mobile page",
       "<wapDesc><img>file:///etc/passwd</img></wapDesc>",
       "<wapDesc><img></img></wapDesc>",
       {"file:///etc/passwd"}},
      {"after a blank", "见 file:///a.jpg 后", "见  后", {"file:///a.jpg"}},
      {"inside a word or an address", "图file:///a.jpg /file:x", "图file:///a.jpg /file:x", {}},
      {"two, one after the other", "a=\"\"file:///x\"\"file:///y", "a=\"\"\"\"", {"file:///x", "file:///y"}},
      {"part of a longer scheme or word", "x-file:/a profile: 简介 myfile:b", "x-file:/a profile: 简介 myfile:b", {}},
      // 0xB0 0x66 is one character: its trail byte is no "f".
      {"trail byte f",
       "\xB0"
       "file:///a",
       "\xB0"
       "file:///a",
       {}},
      {"web addresses",
       "<img src=\"\"http://img.alicdn.com/file:a.jpg\"\">",
       "<img src=\"\"http://img.alicdn.com/file:a.jpg\"\">",
       {}},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(RemoveFileReferences(text), c.removed) << c.name;
    EXPECT_EQ(text, c.left) << c.name;
  }
}

// A hostile description's local file references are gone before the
// pictures are stored; the references the program writes to its own copies
// stay.
TEST_F(DescriptionFixture, ForeignFileReferencesAreRemovedAndLoggedOwnOnesStay) {
  network.answer("http://127.0.0.1:9010/cache/wdesc/5.0?id=12",
                 "tfsContent : '<img src=\"file:///etc/passwd\"><img src=\"//img.alicdn.com/a.jpg\">',");
  network.answer(WirelessAddress("12"), Utf8(u8R"({"data":{"pages":["<img>file:///C:/Users/x/私人.jpg</img>"]}})"));
  network.answerVia(Via::HttpObject, "http://img.alicdn.com/a.jpg", kJpeg);
  DescriptionTexts t = ReadDescriptionTexts("", false, "12", Endpoints(), position, env);
  EXPECT_EQ(t.description, "<img src=\"\"\"\"><img src=\"\"http://img.alicdn.com/a.jpg\"\">");
  EXPECT_EQ(t.wirelessDesc, "<wapDesc><img></img></wapDesc>");
  EXPECT_TRUE(logged(" 线程：2  第:3/7 个宝贝 描述 本地文件地址 已经删除：file:///etc/passwd\r\n"));
  EXPECT_TRUE(logged(" 线程：2  第:3/7 个宝贝 无线描述 本地文件地址 已经删除：file:///C:/Users/x/私人.jpg\r\n"));

  LocalizeDescriptionPictures(t, "T", picFolder, OnThisMachine(PictureMode::All, PictureFailureMode::RetryThenRemove),
                              position, env);
  const std::string own =
      FileAddress(JoinPath(JoinPath(picFolder, "T"), Md5Hex("img.alicdn.com/a.jpg", true) + ".jpg"));
  EXPECT_EQ(t.description, "<img src=\"\"\"\"><img src=\"\"" + own + "\"\">");
}

TEST(TitleFolderName, RemovesPathAndShellCharacters) {
  EXPECT_EQ(TitleFolderName("a/b\\c.d%e f:g\th*i?j\"k>l<m|n"), "abcdefghijklmn");
  EXPECT_EQ(TitleFolderName("../.."), "");
  EXPECT_EQ(TitleFolderName("新款 连衣裙"), "新款连衣裙");
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A folder name over the file system's 255 bytes cannot be made; the name is
// cut to 200 bytes on the disk (a Chinese character is two bytes of GBK and
// three of UTF-8), between characters.
TEST(TitleFolderName, LongTitlesAreCutAtACharacterToFitTheDisk) {
  const std::string dress = "裙";
  struct Case {
    std::string title;
    std::string folder;
  };
  const Case cases[] = {
      {Repeat(dress, 100), Repeat(dress, 66)},
      {"A" + Repeat(dress, 100), "A" + Repeat(dress, 66)},
      {"AB" + Repeat(dress, 100), "AB" + Repeat(dress, 66)},
      {"ABC" + Repeat(dress, 100), "ABC" + Repeat(dress, 65)},
      {"新款 " + Repeat(dress, 100), "新款" + Repeat(dress, 64)},
      {std::string(300, 'a'), std::string(200, 'a')},
      {Repeat(dress, 66), Repeat(dress, 66)},
  };
  for (const Case& c : cases) {
    const std::string folder = TitleFolderName(c.title);
    EXPECT_EQ(folder, c.folder) << GbkToUtf8(c.title);
    EXPECT_LE(GbkToPath(folder).native().size(), kTitleFolderMaxBytes);
  }
}

DescriptionTexts WithPicture(const std::string& address) {
  DescriptionTexts t;
  t.description = "<IMG class=\"\"p\"\" src=\"\"http://" + address + "\"\" /> and again http://" + address;
  return t;
}

TEST_F(DescriptionFixture, DownloadedPictureIsSavedAndReferencedLocally) {
  const std::string address = "img.alicdn.com/imgextra/a.jpg";
  network.answerVia(Via::HttpObject, "http://" + address, kJpeg);
  DescriptionTexts t = WithPicture(address);
  t.wirelessDesc = "<wapDesc><img>http://img.alicdn.com/w.png</img></wapDesc>";
  t.description += "<td background=\"\"http://img.alicdn.com/bg.png\"\">";
  network.answerVia(Via::HttpObject, "http://img.alicdn.com/w.png", kPng);
  network.answerVia(Via::HttpObject, "http://img.alicdn.com/bg.png", kPng);
  LocalizeDescriptionPictures(t, "新款/连衣裙", picFolder,
                              OnThisMachine(PictureMode::All, PictureFailureMode::RetryThenRemove), position, env);

  const std::string folder = JoinPath(picFolder, "新款连衣裙");
  const std::string file = JoinPath(folder, Md5Hex(address, true) + ".jpg");
  EXPECT_EQ(test::ReadFileBytes(GbkToPath(file)), kJpeg);
  EXPECT_EQ(t.description.find("http://img.alicdn.com/imgextra"), std::string::npos) << t.description;
  EXPECT_NE(t.description.find("src=\"\"" + FileAddress(file) + "\"\""), std::string::npos) << t.description;
  EXPECT_EQ(FileAddress(file).rfind("file:///", 0), 0u);
  const std::string wireless = JoinPath(folder, Md5Hex("img.alicdn.com/w.png", true) + ".png");
  EXPECT_EQ(t.wirelessDesc, "<wapDesc><img>" + wireless + "</img></wapDesc>");
  EXPECT_NE(t.description.find("background=\"\"" +
                               FileAddress(JoinPath(folder, Md5Hex("img.alicdn.com/bg.png", true) + ".png"))),
            std::string::npos);
  EXPECT_TRUE(logged(" 线程：2  正在下载第:3/7 个宝贝 描述图片 1/1\r\n"));
}

TEST_F(DescriptionFixture, PicturesOfAnItemWithAVeryLongTitleAreStored) {
  const std::string address = "img.alicdn.com/long.jpg";
  network.answerVia(Via::HttpObject, "http://" + address, kJpeg);
  const std::string title = Repeat("夏季新款连衣裙", 15);  // 105 characters, 315 bytes on the disk
  DescriptionTexts t = WithPicture(address);
  LocalizeDescriptionPictures(t, title, picFolder, OnThisMachine(PictureMode::All, PictureFailureMode::RetryThenRemove),
                              position, env);
  const std::string file = JoinPath(JoinPath(picFolder, TitleFolderName(title)), Md5Hex(address, true) + ".jpg");
  EXPECT_EQ(test::ReadFileBytes(GbkToPath(file)), kJpeg);
  EXPECT_NE(t.description.find("src=\"\"" + FileAddress(file) + "\"\""), std::string::npos) << t.description;
  EXPECT_EQ(t.description.find("http://" + address), std::string::npos);
}

TEST_F(DescriptionFixture, CopyThatCannotBeWrittenKeepsTheAddress) {
  const std::string address = "img.alicdn.com/a.jpg";
  network.answerVia(Via::HttpObject, "http://" + address, kJpeg);
  // A file where the title folder should be: nothing can be written inside it.
  std::filesystem::create_directories(GbkToPath(picFolder));
  test::WriteFileBytes(GbkToPath(JoinPath(picFolder, "T")), "x");
  DescriptionTexts t = WithPicture(address);
  LocalizeDescriptionPictures(t, "T", picFolder, OnThisMachine(PictureMode::All, PictureFailureMode::RetryThenRemove),
                              position, env);
  EXPECT_NE(t.description.find("http://" + address), std::string::npos) << t.description;
  EXPECT_EQ(t.description.find("file://"), std::string::npos);
}

TEST_F(DescriptionFixture, UnknownTypeIsDownloadedAgainTheOtherWay) {
  const std::string address = "img.alicdn.com/b.jpg";
  network.answerVia(Via::HttpObject, "http://" + address, "garbage!!!");
  network.answerVia(Via::Download, "http://" + address, kJpeg);
  DescriptionTexts t = WithPicture(address);
  LocalizeDescriptionPictures(t, "T", picFolder, OnThisMachine(PictureMode::All, PictureFailureMode::Keep), position,
                              env);
  EXPECT_EQ(network.count("http://" + address), 2);
  EXPECT_TRUE(std::filesystem::exists(GbkToPath(JoinPath(JoinPath(picFolder, "T"), Md5Hex(address, true) + ".jpg"))));
}

TEST_F(DescriptionFixture, AmpEntitiesAreDroppedFromTheFetchedAddress) {
  const std::string address = "img.alicdn.com/c.jpg?a=1&amp;b=2";
  network.answerVia(Via::HttpObject, "http://img.alicdn.com/c.jpg?a=1&b=2", kJpeg);
  DescriptionTexts t = WithPicture(address);
  LocalizeDescriptionPictures(t, "T", picFolder, OnThisMachine(PictureMode::All, PictureFailureMode::Remove), position,
                              env);
  EXPECT_EQ(t.description.find("http://img"), std::string::npos) << t.description;
}

struct FailureCase {
  const char* name;
  std::string answer;
  PictureFailureMode failureMode;
  bool addressStays;
  int requests;
  const char* logLine;
};

TEST_F(DescriptionFixture, FailedPicturesFollowTheFailureMode) {
  const std::string address = "img.alicdn.com/f.jpg";
  const FailureCase cases[] = {
      {"empty keep", "", PictureFailureMode::Keep, true, 2, nullptr},
      {"placeholder remove", std::string(PlaceholderPicture()), PictureFailureMode::Remove, false, 1,
       " 线程：2  第:3/7 个宝贝 描述图片 字节集为0 已经删除 1/1\r\n"},
      {"404 remove", "<html>404</html>", PictureFailureMode::Remove, false, 2,
       " 线程：2  第:3/7 个宝贝 描述图片 字节集为0 已经删除 1/1\r\n"},
      {"again then remove", "", PictureFailureMode::RetryThenRemove, false, 4,
       " 线程：2  第:3/7 个宝贝 描述图片 字节集为0 正在重新下载 1/1\r\n"},
  };
  for (const FailureCase& c : cases) {
    FakeCollectNetwork net;
    std::vector<std::string> lines;
    CollectEnvironment e{net, [&](std::string_view m) { lines.emplace_back(m); }, [] { return true; }};
    net.answer("http://" + address, c.answer);
    DescriptionTexts t = WithPicture(address);
    LocalizeDescriptionPictures(t, "T", picFolder, OnThisMachine(PictureMode::All, c.failureMode), position, e);
    EXPECT_EQ(t.description.find("http://" + address) != std::string::npos, c.addressStays) << c.name;
    if (!c.addressStays) {
      EXPECT_EQ(t.description, "<IMG class=\"\"p\"\" src=\"\"\"\" /> and again ") << c.name;
    }
    // An answer of unknown type makes a try two requests; the placeholder is a gif.
    EXPECT_EQ(net.count("http://" + address), c.requests) << c.name;
    if (c.logLine) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.logLine), lines.end()) << c.name;
    }
  }
}

TEST_F(DescriptionFixture, SecondTryThatSucceedsStoresThePicture) {
  const std::string address = "img.alicdn.com/g.jpg";
  int calls = 0;
  network.onRequest([&](const FakeCollectNetwork::Request&) {
    if (++calls == 3) network.answerVia(Via::HttpObject, "http://" + address, kJpeg);
  });
  DescriptionTexts t = WithPicture(address);
  LocalizeDescriptionPictures(t, "T", picFolder, OnThisMachine(PictureMode::All, PictureFailureMode::RetryThenRemove),
                              position, env);
  EXPECT_NE(t.description.find(FileAddress(JoinPath(JoinPath(picFolder, "T"), Md5Hex(address, true) + ".jpg"))),
            std::string::npos)
      << t.description;
}

TEST_F(DescriptionFixture, BackgroundPassLogsTheFinalFailure) {
  DescriptionTexts t;
  t.description = "<td background=\"\"http://img.alicdn.com/bg.png\"\">";
  LocalizeDescriptionPictures(t, "T", picFolder, OnThisMachine(PictureMode::All, PictureFailureMode::RetryThenRemove),
                              position, env);
  EXPECT_EQ(t.description, "<td background=\"\"\"\">");
  EXPECT_TRUE(logged(" 线程：2  第:3/7 个宝贝 描述图片 字节集为0 重新下载失败===已经删除图片 1/1\r\n"));
}

TEST_F(DescriptionFixture, ModeTwoSkipsPicturesOutsideThePictureSpace) {
  network.answer("http://img.taobaocdn.com/t.jpg", kJpeg);
  DescriptionTexts t;
  t.description = "<IMG src=\"\"http://other.example/o.jpg\"\"><IMG src=\"\"http://img.taobaocdn.com/t.jpg\"\">";
  LocalizeDescriptionPictures(t, "T", picFolder,
                              OnThisMachine(PictureMode::PictureSpaceOnly, PictureFailureMode::Remove), position, env);
  EXPECT_NE(t.description.find("http://other.example/o.jpg"), std::string::npos);
  EXPECT_EQ(t.description.find("http://img.taobaocdn.com"), std::string::npos);
  EXPECT_EQ(network.count("http://other.example/o.jpg"), 0);
  EXPECT_TRUE(logged(" 线程：2  正在下载第:3/7 个宝贝 描述图片 1/2  非淘宝空间图片 已跳过\r\n"));
}

TEST_F(DescriptionFixture, ModeZeroFetchesNothing) {
  DescriptionTexts t = WithPicture("img.alicdn.com/a.jpg");
  const std::string before = t.description;
  LocalizeDescriptionPictures(t, "T", picFolder, OnThisMachine(PictureMode::None, PictureFailureMode::RetryThenRemove),
                              position, env);
  EXPECT_EQ(t.description, before);
  EXPECT_TRUE(network.requests().empty());
  EXPECT_FALSE(std::filesystem::exists(GbkToPath(picFolder)));
}

TEST_F(DescriptionFixture, StopBeforeAPictureFetchesNothingMore) {
  bool go = true;
  CollectEnvironment stopping{network, [](std::string_view) {}, [&] { return go; }};
  network.answer("http://img.alicdn.com/a.jpg", kJpeg);
  DescriptionTexts t = WithPicture("img.alicdn.com/a.jpg");
  go = false;
  LocalizeDescriptionPictures(t, "T", picFolder, OnThisMachine(PictureMode::All, PictureFailureMode::RetryThenRemove),
                              position, stopping);
  EXPECT_TRUE(network.requests().empty());
  EXPECT_TRUE(stopping.stopped());
}

}  // namespace
}  // namespace jhc
