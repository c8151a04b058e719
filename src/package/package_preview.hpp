#pragma once
// A package as the seller looks at it before the import: one line per row
// (the first main picture, the title with its length, price, quantity, SKU
// count, the check's problems) and, for a row opened, its pictures, its SKU
// table, its category properties and its description pointing at the
// pictures of this computer. Read-only; nothing here writes the package.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "package/package_check.hpp"
#include "package/package_reader.hpp"

namespace jhc {

struct PreviewRow {
  std::string itemId;  // GBK, as all texts here
  std::string title;
  std::size_t titleBytes = 0;
  std::string price;
  std::string quantity;
  std::size_t skuCount = 0;
  // The first main picture's file; empty when the row has none on this computer.
  std::filesystem::path thumbnail;
  std::vector<std::string> problems;  // the check's lines for the row, without the row's label
};

struct PreviewPicture {
  std::filesystem::path file;  // empty for a picture only online
  std::string address;         // the web address of a picture already online
  bool main = false;
  std::string name;  // the file name without ".tbi"
};

struct PreviewSku {
  std::string properties;  // each pair by its alias where the row names one, else "pid:vid"; joined by "，"
  std::string price;
  std::string stock;
  std::string code;
};

struct PreviewProperty {
  std::string pid;
  std::string vid;
  std::string text;  // the alias or input value the row gives it; empty when none
};

struct PreviewDetail {
  std::vector<PreviewPicture> pictures;
  std::vector<PreviewSku> skus;
  std::vector<PreviewProperty> properties;
  // The description, then the mobile description's pages, as one HTML page
  // whose picture references are file addresses of this computer.
  std::string html;
};

class PackagePreview {
 public:
  // Reads and checks the package; an unreadable file gives a preview
  // without rows whose failure() says why.
  static PackagePreview Open(const std::filesystem::path& csv, const PackageCheckOptions& options = {});

  bool readable() const { return m_check.readable(); }
  const std::string& error() const { return m_check.error; }
  const std::filesystem::path& csv() const { return m_place.csv; }
  PackageLayout layout() const { return m_file.layout; }
  const std::vector<PreviewRow>& rows() const { return m_rows; }
  const PackageCheck& check() const { return m_check; }
  // The problem lines of the whole package and the summary (GBK).
  std::vector<std::string> problemLines() const;
  std::string summary() const { return PackageCheckSummary(m_check); }

  // Runs the check again over the file as it was read, its pictures as they
  // are now (they may have been put right since).
  void recheck();

  PreviewDetail detail(std::size_t row) const;

 private:
  PackagePreview(PackageFile file, PackagePlace place, PackageCheckOptions options);
  void fillProblems();

  PackageFile m_file;
  PackagePlace m_place;
  PackageCheckOptions m_options;
  PackageCheck m_check;
  std::vector<PreviewRow> m_rows;
};

// The description HTML with every picture reference of this computer (a
// path, a file address, or a Windows path below the package's folder) as a
// file address of the local file.
std::string LocalDescriptionHtml(std::string_view html, const PackagePlace& place, const PackageCheckOptions& options);

}  // namespace jhc
