/* A DLL the loader tests map: its entry point reports to the host, its exports
 * reach the host by name and by ordinal, take fifteen arguments, jump through a
 * table of absolute addresses (moved by base relocations) and use more
 * uninitialised data than one page. */
#include <stdint.h>

__declspec(dllimport) int32_t HostEntry(void* instance, uint32_t reason, void* reserved);
__declspec(dllimport) int64_t HostAdd(int64_t a, int64_t b);
__declspec(dllimport) int64_t HostAnswer(int64_t question);

static volatile uint8_t g_scratch[3 * 4096 + 17];

static int32_t Twice(int32_t v) { return 2 * v; }
static int32_t Thrice(int32_t v) { return 3 * v; }
int32_t (*g_table[2])(int32_t) = {Twice, Thrice};

__declspec(dllexport) const char ProbeText[] = "probe";

int32_t ProbeEntry(void* instance, uint32_t reason, void* reserved) { return HostEntry(instance, reason, reserved); }

__declspec(dllexport) int64_t ProbeAdd(int64_t a, int64_t b) { return HostAdd(a, b); }

__declspec(dllexport) int64_t ProbeAsk(int64_t question) { return HostAnswer(question); }

__declspec(dllexport) int64_t ProbeWeighted(int64_t a1, int64_t a2, int64_t a3, int64_t a4, int64_t a5, int64_t a6,
                                            int64_t a7, int64_t a8, int64_t a9, int64_t a10, int64_t a11, int64_t a12,
                                            int64_t a13, int64_t a14, int64_t a15) {
  return a1 * 1 + a2 * 2 + a3 * 3 + a4 * 4 + a5 * 5 + a6 * 6 + a7 * 7 + a8 * 8 + a9 * 9 + a10 * 10 + a11 * 11 +
         a12 * 12 + a13 * 13 + a14 * 14 + a15 * 15;
}

__declspec(dllexport) int32_t ProbeTable(int32_t which, int32_t value) { return g_table[which & 1](value); }

/* The sum of every scratch byte before this call marks them all. */
__declspec(dllexport) int64_t ProbeScratch(void) {
  int64_t sum = 0;
  for (uint32_t i = 0; i < sizeof g_scratch; ++i) {
    sum += g_scratch[i];
    g_scratch[i] = 1;
  }
  return sum;
}
