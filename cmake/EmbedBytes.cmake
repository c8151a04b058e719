# Script mode: writes OUTPUT, a C++ source holding INPUT's bytes as an array.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.
#include <cstdint>
#include <span>

namespace ${NAMESPACE} {
namespace {
alignas(16) const std::uint8_t kBytes[] = {
${bytes}
};
}  // namespace
std::span<const std::uint8_t> ${FUNCTION}() { return {kBytes, ${size}}; }
}  // namespace ${NAMESPACE}
")
