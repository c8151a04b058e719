#include "io/read_limits.hpp"

#include "io/process_setting.hpp"

namespace jhc {
namespace {

ProcessSetting<ReadLimits>& Limits() {
  static ProcessSetting<ReadLimits> limits;
  return limits;
}

}  // namespace

void SetReadLimits(const ReadLimits& limits) { Limits().set(limits); }

ReadLimits CurrentReadLimits() { return Limits().get(); }

}  // namespace jhc
