/*
 * Reads a folder of text files into a Catalogue and answers lookups on it. LoadCatalogue parses
 * shops.txt first, then the categories and the items, and checks each item against the shops and
 * the items already loaded. The three parsers share ReadRecords, which turns a file into sections
 * of numbered key and value lines, and they stop at the first error by throwing std::runtime_error
 * with the file named. The lookups return pointers into the loaded catalogue, so it must outlive
 * them and stay unchanged. ExpandHosts works apart from this, on text alone.
 */
#include "catalogue.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace market {
namespace {

// Text of blanks alone gives an empty string; the early return keeps npos out of the length
// arithmetic.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Fields are trimmed and empty ones kept: "a||b" gives a, an empty field and b. Empty text gives
// no fields at all.
std::vector<std::string> SplitFields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, separator)) fields.push_back(Trimmed(field));
  // getline yields nothing after a final separator, so that last empty field is added here. "1 |
  // Size | |" needs it to count as four fields, the number a category prop must have.
  if (!text.empty() && text.back() == separator) fields.emplace_back();
  return fields;
}

struct Line {
  int number = 0;
  std::string key;
  std::string value;
};

[[noreturn]] void Fail(const std::filesystem::path& file, int line, const std::string& what) {
  throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + what);
}

// "key: value" lines; "#" starts a comment line, "[name]" a section.
std::vector<std::pair<std::string, std::vector<Line>>> ReadRecords(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  // Section 0 has no name and takes the lines before the first header, so callers can read
  // sections[0] even for an empty file.
  std::vector<std::pair<std::string, std::vector<Line>>> sections(1);
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    // "[shop-a]" opens section shop-a; a line with a bracket at one end alone is read on as a key
    // and value.
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      sections.emplace_back(trimmed.substr(1, trimmed.size() - 2), std::vector<Line>{});
      continue;
    }
    // The first colon ends the key, so a value may hold more of them, as the pid:vid field of an
    // option does.
    const auto colon = text.find(':');
    if (colon == std::string::npos) Fail(file, number, "expected \"key: value\"");
    Line line{number, Trimmed(text.substr(0, colon)), text.substr(colon + 1)};
    // One space after the colon separates; the rest of the value is kept as written.
    if (!line.value.empty() && line.value[0] == ' ') line.value.erase(0, 1);
    while (!line.value.empty() && (line.value.back() == ' ' || line.value.back() == '\r')) line.value.pop_back();
    sections.back().second.push_back(std::move(line));
  }
  return sections;
}

// Both bounds are included. Text with a tail is refused: for "12x" stoi reads 2 characters out of
// 3. A number too big for an int also ends up as "is not a number", since the catch takes stoi's
// range error too.
int ToInt(const std::filesystem::path& file, const Line& line, const std::string& text, int low, int high) {
  int value = 0;
  try {
    std::size_t used = 0;
    value = std::stoi(text, &used);
    if (used != text.size()) throw std::invalid_argument(text);
  } catch (const std::exception&) {
    Fail(file, line.number, "\"" + text + "\" is not a number");
  }
  if (value < low || value > high)
    Fail(file, line.number, text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
  return value;
}

// "KEY layout=N pages=N per_page=N indicator=N", KEY absent for the shop itself.
ListingShape ParseListing(const std::filesystem::path& file, const Line& line, bool withKey) {
  // Settings left out keep the defaults of ListingShape, and one given twice keeps its last value.
  // With withKey, "1003 layout=1 pages=2" gives key 1003; a word without "=" is accepted as the
  // first word alone.
  ListingShape shape;
  std::istringstream in(line.value);
  std::string word;
  bool first = true;
  while (in >> word) {
    const auto eq = word.find('=');
    if (eq == std::string::npos) {
      if (!withKey || !first) Fail(file, line.number, "unexpected \"" + word + "\"");
      shape.key = word;
    } else {
      const std::string name = word.substr(0, eq), value = word.substr(eq + 1);
      if (name == "layout")
        shape.layout = ToInt(file, line, value, 1, 6);
      else if (name == "pages")
        shape.pages = ToInt(file, line, value, 1, 10000);
      else if (name == "per_page")
        shape.perPage = ToInt(file, line, value, 1, 200);
      else if (name == "indicator")
        shape.indicator = ToInt(file, line, value, 1, 4);
      else
        Fail(file, line.number, "unknown listing setting \"" + name + "\"");
    }
    first = false;
  }
  if (withKey && shape.key.empty()) Fail(file, line.number, "listing key missing");
  return shape;
}

bool ToBool(const std::filesystem::path& file, const Line& line) {
  if (line.value == "yes") return true;
  if (line.value == "no") return false;
  Fail(file, line.number, "expected yes or no");
}

// Keys may come in any order. A key for a single value overwrites an earlier one, while props,
// options, skus, pictures and the other list keys append, so their order in the file is kept.
// Whether the shop exists is left to LoadCatalogue.
Item ParseItem(const std::filesystem::path& file) {
  Item item;
  item.file = file.filename().string();
  const auto sections = ReadRecords(file);
  if (sections.size() != 1) Fail(file, 0, "item files have no sections");
  for (const Line& line : sections[0].second) {
    const std::string& k = line.key;
    const std::string& v = line.value;
    if (k == "id")
      item.id = v;
    else if (k == "shop")
      item.shop = v;
    else if (k == "mall")
      item.mall = ToBool(file, line);
    else if (k == "title")
      item.title = v;
    else if (k == "cid")
      item.cid = v;
    else if (k == "price")
      item.price = v;
    else if (k == "quantity")
      item.quantity = v;
    else if (k == "location")
      item.location = v;
    else if (k == "subtitle")
      item.subtitle = v;
    else if (k == "recognition") {
      if (v == "itemId-double")
        item.recognition = Recognition::ItemIdDoubleQuote;
      else if (v == "itemId-single")
        item.recognition = Recognition::ItemIdSingleQuote;
      else if (v == "item_id")
        item.recognition = Recognition::ItemIdInput;
      else if (v == "J_itemId")
        item.recognition = Recognition::JItemIdInput;
      else
        Fail(file, line.number, "recognition is one of itemId-double, itemId-single, item_id, J_itemId");
    } else if (k == "title_tag") {
      if (v == "plain")
        item.spacedTitleTag = false;
      else if (v == "spaced")
        item.spacedTitleTag = true;
      else
        Fail(file, line.number, "title_tag is plain or spaced");
    } else if (k == "short_answer")
      item.shortAnswer = ToBool(file, line);
    else if (k == "prop") {
      // Split at the first "=": "a=b=c" gives the name a and the value b=c. Neither side is
      // trimmed.
      const auto eq = v.find('=');
      if (eq == std::string::npos) Fail(file, line.number, "expected prop: NAME=VALUE");
      item.props.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (k == "option") {
      const auto f = SplitFields(v, '|');
      if (f.size() < 3 || f.size() > 4)
        Fail(file, line.number, "expected option: PROPERTY | pid:vid | NAME [| SWATCH]");
      item.options.push_back({f[0], f[1], f[2], f.size() == 4 ? f[3] : std::string()});
    } else if (k == "sku") {
      const auto f = SplitFields(v, '|');
      if (f.size() != 3) Fail(file, line.number, "expected sku: PATH | PRICE | STOCK");
      item.skus.push_back({f[0], f[1], f[2]});
    } else if (k == "picture")
      item.pictures.push_back(v);
    else if (k == "desc")
      item.descLines.push_back(v);
    else if (k == "wireless")
      item.wirelessPages.push_back(v);
    else if (k == "produced") {
      const auto f = SplitFields(v, '|');
      if (f.size() != 2) Fail(file, line.number, "expected produced: FROM | TO");
      item.producedFrom = f[0];
      item.producedTo = f[1];
    } else if (k == "scid")
      item.scids.push_back(v);
    else if (k == "catid")
      item.catIds.push_back(v);
    else if (k == "listing_link") {
      if (v != "without-amp") Fail(file, line.number, "listing_link is without-amp");
      item.listingLinkWithoutAmp = true;
    } else if (k == "listing_price") {
      if (v == "none")
        item.listingWithoutPrice = true;
      else
        item.listingPrice = v;
    } else if (k == "listing_title")
      item.listingTitle = v;
    else if (k == "shop_listing")
      item.inShopListing = ToBool(file, line);
    else
      Fail(file, line.number, "unknown key \"" + k + "\"");
  }
  // These checks wait until all lines are read, since the keys have no fixed order. An id must be
  // digits only, so "12a" and a missing id both fail.
  if (item.id.empty() || item.id.find_first_not_of("0123456789") != std::string::npos)
    Fail(file, 0, "an item needs a numeric id");
  if (item.shop.empty()) Fail(file, 0, "an item needs a shop");
  if (item.title.find('"') != std::string::npos) Fail(file, 0, "a title cannot hold a double quote");
  return item;
}

Category ParseCategory(const std::filesystem::path& file) {
  Category category;
  const auto sections = ReadRecords(file);
  for (const Line& line : sections[0].second) {
    if (line.key == "cid")
      category.cid = line.value;
    else if (line.key == "name")
      category.name = line.value;
    else if (line.key == "prop") {
      const auto f = SplitFields(line.value, '|');
      if (f.size() != 4) Fail(file, line.number, "expected prop: PID | NAME | PARENT_PID | PARENT_VID");
      category.props.push_back({f[0], f[1], f[2], f[3]});
    } else if (line.key == "value") {
      const auto f = SplitFields(line.value, '|');
      if (f.size() != 4) Fail(file, line.number, "expected value: PID | VID | PROPERTY NAME | VALUE");
      category.values.push_back({f[0], f[1], f[2], f[3]});
    } else
      Fail(file, line.number, "unknown key \"" + line.key + "\"");
  }
  if (category.cid.empty()) Fail(file, 0, "a category needs a cid");
  return category;
}

std::vector<Shop> ParseShops(const std::filesystem::path& file) {
  std::vector<Shop> shops;
  const auto sections = ReadRecords(file);
  // Starts at 1: section 0 holds what stands before the first header and belongs to no shop.
  for (std::size_t i = 1; i < sections.size(); ++i) {
    Shop shop;
    shop.key = sections[i].first;
    for (const Line& line : sections[i].second) {
      if (line.key == "address")
        shop.address = line.value;
      else if (line.key == "name")
        shop.name = line.value;
      else if (line.key == "listing")
        shop.listing = ParseListing(file, line, false);
      else if (line.key == "scid")
        shop.scids.push_back(ParseListing(file, line, true));
      else if (line.key == "catid")
        shop.catIds.push_back(ParseListing(file, line, true));
      else
        Fail(file, line.number, "unknown key \"" + line.key + "\"");
    }
    if (shop.address.rfind("127.", 0) != 0 || shop.address == "127.0.0.1")
      Fail(file, 0, "shop " + shop.key + " needs a loopback address of its own");
    shops.push_back(std::move(shop));
  }
  return shops;
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  // Directory order is unspecified, so the sort fixes the order in which items are loaded and
  // later listed.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

const Item* Catalogue::findItem(const std::string& id) const {
  for (const Item& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

const Shop* Catalogue::findShopByAddress(const std::string& address) const {
  for (const Shop& shop : shops)
    if (shop.address == address) return &shop;
  return nullptr;
}

const Shop* Catalogue::findShop(const std::string& key) const {
  for (const Shop& shop : shops)
    if (shop.key == key) return &shop;
  return nullptr;
}

// An empty scid or catId means no filter by it; when both are given an item must carry both.
// inShopListing counts only when both are empty, so an item left out of the shop's own list can
// still appear under a category. Items keep their load order.
std::vector<const Item*> Catalogue::listingItems(const Shop& shop, const std::string& scid,
                                                 const std::string& catId) const {
  std::vector<const Item*> result;
  for (const Item& item : items) {
    if (item.shop != shop.key) continue;
    if (scid.empty() && catId.empty() && !item.inShopListing) continue;
    if (!scid.empty() && std::find(item.scids.begin(), item.scids.end(), scid) == item.scids.end()) continue;
    if (!catId.empty() && std::find(item.catIds.begin(), item.catIds.end(), catId) == item.catIds.end()) continue;
    result.push_back(&item);
  }
  return result;
}

Catalogue LoadCatalogue(const std::filesystem::path& folder) {
  Catalogue catalogue;
  // Shops come first because each item's shop is looked up among them below.
  catalogue.shops = ParseShops(folder / "shops.txt");
  for (const auto& file : FilesIn(folder / "categories")) {
    Category category = ParseCategory(file);
    // A copy, because the category is moved from in the next statement and the error message still
    // needs the cid.
    const std::string cid = category.cid;
    if (!catalogue.categories.emplace(cid, std::move(category)).second)
      throw std::runtime_error(file.string() + ": category " + cid + " is defined twice");
  }
  for (const auto& file : FilesIn(folder / "items")) {
    Item item = ParseItem(file);
    if (catalogue.findItem(item.id))
      throw std::runtime_error(file.string() + ": item " + item.id + " is defined twice");
    if (!catalogue.findShop(item.shop))
      throw std::runtime_error(file.string() + ": unknown shop \"" + item.shop + "\"");
    catalogue.items.push_back(std::move(item));
  }
  if (catalogue.items.empty()) throw std::runtime_error(folder.string() + ": no items");
  return catalogue;
}

std::string ExpandHosts(std::string text, const std::string& marketHost) {
  static const std::string placeholder = "{market}";
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + marketHost.size()))
    text.replace(at, placeholder.size(), marketHost);
  return text;
}

}  // namespace market
