/*
 * Keeps the read limits in one process-wide setting, copied in and out.
 */
#include "io/read_limits.hpp"

#include "io/process_setting.hpp"

namespace jhc {

void SetReadLimits(const ReadLimits& limits) { ProcessWide<ReadLimits>().set(limits); }

ReadLimits CurrentReadLimits() { return ProcessWide<ReadLimits>().get(); }

}  // namespace jhc
