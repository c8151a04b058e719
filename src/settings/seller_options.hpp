#pragma once
// The seller's own options beyond the collection settings: a price rule, the
// title rules file, skipping items already in the list, keeping the list
// between starts, a package made for another machine, and the listing
// defaults of every row. Each is off by
// default, and off it changes nothing the program does. Stored in
// options.ini, one section per feature; window thread only.
#include <optional>
#include <string>

#include "core/signal.hpp"
#include "settings/ini_file.hpp"
#include "settings/listing_defaults.hpp"

namespace jhc {

enum class PriceRounding {
  None,       // two decimals, half a fen and up rounds up
  WholeYuan,  // up to the next whole yuan
  Point9,     // up to the next price ending in .90
  Point99,    // up to the next price ending in .99
};

// The bounds of the price rule, in hundredths (of a percent, of a yuan): a
// raise of up to 1,000 percent, an added amount and a floor of up to
// 1,000,000 yuan. Within them every price of a page stays within integer fen.
inline constexpr long long kPricePercentMaxHundredths = 1000LL * 100;
inline constexpr long long kPriceAmountMaxFen = 1000000LL * 100;

struct PriceRule {
  bool enabled = false;
  std::string percent = "0";  // decimal text, e.g. "15" or "12.5"
  std::string fixed = "0";    // yuan added after the percentage, e.g. "3.5"
  PriceRounding rounding = PriceRounding::None;
  std::string floor = "0";  // no price ends below this (yuan)

  bool operator==(const PriceRule&) const = default;
};

struct SellerOptionValues {
  PriceRule price;
  bool applyTitleRules = false;  // "标题选项": title-rules.txt in the data folder
  bool cutLongTitles = false;    // "标题超过60字节时截断", after the title rules
  bool skipDuplicates = false;   // "跳过重复宝贝"
  bool keepListBetweenStarts = false;
  std::string portableFolder;  // GBK Windows folder; empty: this machine's paths
  bool zipPackage = false;
  ListingDefaults listing;  // "上架选项"

  bool operator==(const SellerOptionValues&) const = default;
};

class SellerOptions {
 public:
  const SellerOptionValues& values() const { return m_values; }
  // Notifies only on a real change.
  void setValues(SellerOptionValues values);
  [[nodiscard]] Subscription subscribe(std::function<void()> listener) {
    return m_changed.connect(std::move(listener));
  }

 private:
  SellerOptionValues m_values;
  Signal<> m_changed;
};

// Missing keys give the defaults (everything off).
SellerOptionValues ReadSellerOptions(const IniFile& ini);

// Nothing when every value was written; otherwise the message naming the
// file (the first refused write stops the save). Values are checked first:
// an amount that is no amount, or a folder that is no Windows drive path,
// is refused with its own message and nothing is written.
std::optional<std::string> WriteSellerOptions(const SellerOptionValues& values, IniFile& ini);

// Nothing when the values can be used; otherwise what is wrong (GBK): an
// amount that is no amount or lies outside its bound, or a folder that is no
// Windows drive path.
std::optional<std::string> CheckSellerOptions(const SellerOptionValues& values);
// The same with the field it is about.
std::optional<SettingsRefusal> RefuseSellerOptions(const SellerOptionValues& values);

}  // namespace jhc
