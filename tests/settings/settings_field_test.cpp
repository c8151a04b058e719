// The field a refused save names, for the page to take the seller to it:
// the page's own two refusals, every seller option that can be refused (the
// location by its empty half), in the order the save checks them.
#include "settings/settings_field.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/seller_options.hpp"
#include "settings/settings_file.hpp"
#include "support/settings_listing_defaults.hpp"

namespace jhc {
namespace {

// Switches the rule on with no rounding, so its three amounts are all that can be refused.
SellerOptionValues WithPrice(const char* percent, const char* fixed, const char* floor) {
  SellerOptionValues v;
  v.price = PriceRule{true, percent, fixed, PriceRounding::None, floor};
  return v;
}

SellerOptionValues WithListing(ListingDefaults listing) {
  SellerOptionValues v;
  v.listing = std::move(listing);
  return v;
}

SellerOptionValues WithFolder(const char* folder) {
  SellerOptionValues v;
  v.portableFolder = folder;
  return v;
}

// Runs RefusedField over every outcome in the table, then checks for invalid seller options that
// RefuseSellerOptions and CheckSellerOptions agree with it.
TEST(SettingsField, ARefusedSaveNamesTheFieldItStoppedAt) {
  struct Case {
    const char* name;
    SaveSettingsOutcome outcome;
    SellerOptionValues seller;
    // Empty when the page has no field to go to, as after a good save or a failed write.
    std::optional<SettingsField> field;
  };
  // Three values are wrong here: the added amount, the floor and the postage number. The expected
  // answer is the added amount, which fixes the order: the price rule before the listing, and
  // within the rule the amount before the floor.
  SellerOptionValues twoWrong = WithPrice("5", "lots", "-1");
  twoWrong.listing = test::PostageId("x");
  // The outcome is looked at before the values: a failed write names no field even though its
  // relative folder would be refused. Of a location, the empty half is named, and a city of blanks
  // counts as empty.
  const Case cases[] = {
      {"saved", SaveSettingsOutcome::Saved, {}, std::nullopt},
      {"the disk refused", SaveSettingsOutcome::WriteFailed, WithFolder("relative"), std::nullopt},
      {"no failure choice", SaveSettingsOutcome::NoFailureChoice, {}, SettingsField::PictureFailureChoice},
      {"no replacement link", SaveSettingsOutcome::NoReplacementLink, {}, SettingsField::ReplacementLink},
      {"percent", SaveSettingsOutcome::InvalidSellerOption, WithPrice("1000.01", "0", "0"),
       SettingsField::PricePercent},
      {"fixed", SaveSettingsOutcome::InvalidSellerOption, WithPrice("5", "lots", "0"), SettingsField::PriceFixed},
      {"floor", SaveSettingsOutcome::InvalidSellerOption, WithPrice("5", "0", "1000001"), SettingsField::PriceFloor},
      {"the first of two", SaveSettingsOutcome::InvalidSellerOption, twoWrong, SettingsField::PriceFixed},
      {"folder", SaveSettingsOutcome::InvalidSellerOption, WithFolder("relative"), SettingsField::PortableFolder},
      {"postage", SaveSettingsOutcome::InvalidSellerOption, WithListing(test::PostageId("12a")),
       SettingsField::PostageId},
      {"province missing", SaveSettingsOutcome::InvalidSellerOption, WithListing(test::Location("", "杭州")),
       SettingsField::Province},
      {"city missing", SaveSettingsOutcome::InvalidSellerOption, WithListing(test::Location("浙江", "　 ")),
       SettingsField::City},
      {"categories", SaveSettingsOutcome::InvalidSellerOption, WithListing(test::ShopCategories("1,,2")),
       SettingsField::ShopCategories},
      // Values that pass name nothing, whatever the outcome says.
      {"nothing wrong", SaveSettingsOutcome::InvalidSellerOption, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RefusedField(c.outcome, c.seller), c.field) << c.name;
    // RefuseSellerOptions sees only the values and not the outcome. For the failed write it would
    // refuse the relative folder while the expected field is empty, so the comparison holds only
    // for this outcome.
    if (c.outcome != SaveSettingsOutcome::InvalidSellerOption) continue;
    // The refusal's message is the one the save shows.
    const std::optional<SettingsRefusal> refusal = RefuseSellerOptions(c.seller);
    EXPECT_EQ(refusal.has_value(), c.field.has_value()) << c.name;
    if (refusal) {
      // Both paths must give the same text, or the page would lead the seller to one field while
      // the message spoke of another.
      EXPECT_EQ(CheckSellerOptions(c.seller), refusal->message) << c.name;
    }
  }
}

TEST(SettingsField, EveryFieldHasANameOfItsOwn) {
  std::set<std::string> names;
  // The list is written by hand, so a new SettingsField has to be added here to be covered.
  for (SettingsField f :
       {SettingsField::PictureFailureChoice, SettingsField::ReplacementLink, SettingsField::PricePercent,
        SettingsField::PriceFixed, SettingsField::PriceFloor, SettingsField::PortableFolder, SettingsField::PostageId,
        SettingsField::Province, SettingsField::City, SettingsField::ShopCategories}) {
    const std::string name = SettingsFieldName(f);
    EXPECT_FALSE(name.empty());
    // insert() returns false in second when the name is already in the set, which is how a
    // duplicate is caught.
    EXPECT_TRUE(names.insert(name).second) << name;
  }
}

}  // namespace
}  // namespace jhc
