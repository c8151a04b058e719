// fuzz-runs: 1000
// One whole item through the per-item pipeline, every service answering
// with hostile bytes: item answer, mobile detail, category definitions,
// stock, description and mobile description. Whatever they hold, the item's
// row reads back with a strict CSV reader as exactly one row of the layout's
// cells carrying the record's values, and its title folder stays one plain
// folder name.
#include <cstdint>
#include <string>

#include "collect/collect_environment.hpp"
#include "collect/collect_item.hpp"
#include "collect/collect_network.hpp"
#include "collect/item_description.hpp"
#include "package/package_row.hpp"
#include "support/collect_test_hosts.hpp"
#include "support/fuzz_support.hpp"
#include "support/package_check.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/clock.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

using namespace jhc;

namespace {

enum Part : std::size_t { Flags, ItemAnswer, MobileDetail, Categories, Stock, Description, MobileDescription, Count };

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Answers each service with its part of the input (an empty part is a failed
// transfer); pictures fail, so nothing but folders reaches the disk.
class InputNetwork final : public CollectNetwork {
 public:
  explicit InputNetwork(const std::vector<std::string>& parts) : m_parts(parts) {}
  TransferOutcome download(std::string_view address, std::string_view, std::string_view, AnswerKind kind) override {
    if (kind == AnswerKind::Picture) return TransferOutcome::Failure(TransferFailure::Network);
    if (StartsWith(address, "http://open.test/") || StartsWith(address, "http://proxy.test/") ||
        StartsWith(address, "http://direct.test/"))
      return Answer(ItemAnswer);
    if (StartsWith(address, "http://detail.test/cache/wdetail/")) return Answer(MobileDetail);
    if (StartsWith(address, "http://detail.test/cache/wdesc/")) return Answer(Description);
    if (StartsWith(address, "http://props.test/")) return Answer(Categories);
    if (StartsWith(address, "http://cdn.test/")) return Answer(MobileDescription);
    // The mall description's address comes from the item answer.
    if (address.find("desc") != std::string_view::npos) return Answer(Description);
    return TransferOutcome::Failure(TransferFailure::Network);
  }
  TransferOutcome page(std::string_view address, std::string_view) override {
    if (StartsWith(address, "http://direct.test/")) return Answer(ItemAnswer);
    return Answer(Stock);
  }
  TransferOutcome httpObject(std::string_view) override { return TransferOutcome::Failure(TransferFailure::Network); }

 private:
  TransferOutcome Answer(Part part) const {
    const std::string& bytes = m_parts[part];
    return bytes.empty() ? TransferOutcome::Failure(TransferFailure::Network) : TransferOutcome::Success(bytes);
  }
  const std::vector<std::string>& m_parts;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, Count);
  const unsigned bits = parts[Flags].empty() ? 0u : static_cast<unsigned char>(parts[Flags][0]);

  AppliedSettings applied;
  applied.packageVersion = (bits & 1) ? PackageLayout::V4X : PackageLayout::V5X;
  applied.pictureMode = static_cast<PictureMode>((bits >> 1) % 3);
  applied.pictureFailureMode = static_cast<PictureFailureMode>(1 + (bits >> 3) % 3);
  LiveOptions live;
  live.removeSaleProps = bits & 0x20;
  live.removeSalePropAliases = bits & 0x40;
  live.layout4xChecked = bits & 0x80;

  const std::filesystem::path picFolder = fuzz::ScratchFolder() / "pictures";
  CollectItemSetup setup;
  setup.endpoints = test::TestHosts();
  setup.picFolder = PathToGbk(picFolder);
  setup.applied = [applied] { return applied; };
  setup.live = [live] { return live; };

  InputNetwork network(parts);
  FixedClock clock({2026, 12, 31, 9, 30, 15, 250});
  CollectEnvironment env(
      network, [](std::string_view) {}, [] { return true; }, clock);
  ServiceCredential credential{"12345678", SecretText("0123456789abcdef0123456789abcdef")};
  ItemJob job{ItemPosition{1, 1, 1}, "520000000101", &credential};

  ItemRecord record;
  CollectItemRecord(job, setup, env, record);
  const std::string folderName = TitleFolderName(record.title);
  fuzz::Check(folderName.find('/') == std::string::npos && folderName != "." && folderName != "..",
              "the title folder is not one plain name", folderName);
  fuzz::Check(GbkToUtf8(folderName).size() <= kTitleFolderMaxBytes, "the title folder name is too long for the disk",
              folderName);

  const std::optional<PackageRow> row =
      AssemblePackageRow(record, applied.packageVersion, setup.endpoints.mallItemHost);
  fuzz::Check(row.has_value() == !record.title.empty(), "a row without a title, or a title without a row");
  if (row) fuzz::CheckPackageText(PackageFileText(row->text, applied.packageVersion), {record}, applied.packageVersion);

  std::error_code ignored;
  std::filesystem::remove_all(picFolder, ignored);
  return 0;
}
