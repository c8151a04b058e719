/*
 * Checks the collection settings from three sides: the state they start in, which setter calls
 * reach a subscriber, and how a worker thread reads them. A setter reports the control it belongs
 * to only when the value really changes, and only while the Subscription is held. Workers go
 * through ReadLiveOptions, which takes the window thread as well as the settings and gives back a
 * LiveOptions copy.
 */
#include "settings/collection_settings.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/queue_window_thread.hpp"

namespace jhc {
namespace {

TEST(CollectionSettingsTest, DesignState) {
  CollectionSettings s;
  EXPECT_FALSE(s.downloadDescPictures());
  EXPECT_TRUE(s.onlyMarketplacePicturesEnabled());
  EXPECT_FALSE(s.pictureFailureChoice().has_value());
  EXPECT_EQ(s.pictureFailureChoiceText(), "");
  EXPECT_EQ(s.linkMode(), LinkMode::Remove);
  EXPECT_EQ(s.checkedLayout(), PackageLayout::V5X);
  EXPECT_EQ(static_cast<int>(s.packageVersion()), 5);
}

TEST(CollectionSettingsTest, NotifiesRealChangesOnly) {
  CollectionSettings s;
  std::vector<SettingsControl> seen;
  Subscription subscription = s.subscribe([&](SettingsControl c) { seen.push_back(c); });
  s.setRemoveSaleProps(true);
  s.setRemoveSaleProps(true);  // no change
  // Choosing 2 and then 7 gives two notices, since 7 clears the choice and going from 2 to none is
  // a change too.
  s.setPictureFailureChoice(2);
  s.setPictureFailureChoice(7);  // out of range selects nothing
  s.setReplacementLink("http://x/");
  s.setCheckedLayout(PackageLayout::V4X);
  s.setCheckedLayout(PackageLayout::V4X);  // no change
  // Still a change after setCheckedLayout(V4X): the checked layout and the package version are
  // separate values, and the version was still at its starting 5.
  s.setPackageVersion(PackageLayout::V4X);
  s.setPackageVersion(PackageLayout::V4X);
  subscription.reset();
  s.setRemoveSaleProps(false);
  EXPECT_EQ(seen, (std::vector<SettingsControl>{SettingsControl::RemoveSaleProps, SettingsControl::PictureFailureChoice,
                                                SettingsControl::PictureFailureChoice, SettingsControl::ReplacementLink,
                                                SettingsControl::PackageLayout, SettingsControl::AppliedValues}));
  EXPECT_FALSE(s.pictureFailureChoice().has_value());
}

TEST(CollectionSettingsTest, WorkersReadLiveOptionsThroughTheWindowThread) {
  QueueWindowThread window;
  CollectionSettings s;
  s.setLinkMode(LinkMode::Replace);
  s.setReplacementLink("http://a/");
  s.setRemoveSalePropAliases(true);
  LiveOptions first, second;
  std::thread worker([&] {
    first = ReadLiveOptions(window, s);
    // A change made on the window thread between two reads is seen by the second.
    window.call([&] { s.setCheckedLayout(PackageLayout::V4X); });
    second = ReadLiveOptions(window, s);
    // Ends run() below, without which the test would not get as far as join().
    window.post([&] { window.quit(); });
  });
  window.run();
  // The worker fills first and second, so they may be read here only after it has ended.
  worker.join();
  EXPECT_EQ(first.linkMode, LinkMode::Replace);
  EXPECT_EQ(first.replacementLink, "http://a/");
  EXPECT_TRUE(first.removeSalePropAliases);
  EXPECT_FALSE(first.layout4xChecked);
  EXPECT_TRUE(second.layout4xChecked);
}

}  // namespace
}  // namespace jhc
