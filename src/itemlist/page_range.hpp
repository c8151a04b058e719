#pragma once
// The page-range window asked when a shop shows more than 35 result pages,
// and the check its "确定" button makes.
#include <optional>
#include <string>
#include <string_view>

namespace jhc {

inline constexpr int kPagesWithoutRange = 35;
inline constexpr const char* kPageRangeTitle = "待列出宝贝数量太多！";
inline constexpr const char* kPageRangePrompt =
    "一次性列出宝贝太多有可能引起淘宝锁定IP！请输入本次列出的宝贝的起始和结尾页码！建议间隔不超过35页！\r\n";
inline constexpr const char* kPageRangeMessageDesign = "间隔超过35页！请修改！";
inline constexpr const char* kPageRangeBoundsMessage = "起始页或结束页输入有误！请修改！";
inline constexpr const char* kPageRangeIntervalMessage = "超始页大于结束页或间隔大于35页！请修改！";

struct PageRange {
  int lastPage = 0;     // the end page
  int currentPage = 0;  // the start page minus 1
};

struct PageRangeCheck {
  std::optional<PageRange> range;  // set when the boxes are accepted
  std::string message;             // the refusal to show otherwise
};

// pageCount is the shop's page count; the boxes count as their leading
// number, 0 when empty or not numeric.
PageRangeCheck CheckPageRange(int pageCount, std::string_view startBox, std::string_view endBox);

}  // namespace jhc
