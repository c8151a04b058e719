#pragma once
// The Taobao Assistant import layouts a package is written in. The values
// are the numbers the INI file stores, but for the current layout, which it
// stores as "new".

namespace jhc {

// The Taobao Assistant import layout ("type" in section "SAVE").
enum class PackageLayout : int {
  V4X = 4,      // 46 cells, one header line
  V5X = 5,      // 49 cells, three header lines
  Current = 6,  // 67 cells, three header lines, UTF-16LE and TAB-separated
};

}  // namespace jhc
