// What the x86 processor offers, for the files built with -mssse3 that
// choose their loops at run time.
#pragma once

// glibc's header, as of 2.36, uses C's _Bool, which clang's C++ does not know.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#define KESTRUM_GLIBC_CPU_FEATURES 1
#include <sys/platform/x86.h>
#else
#include <cpuid.h>
#endif

namespace kestrum {

// Whether the processor has SSSE3. With glibc (and GCC), from the features
// the C library read at start; elsewhere from one CPUID query of leaf 1.
// Each CPUID traps to the hypervisor on a virtual machine (about 4.5 us
// here), which the small commands would pay at every run.
inline bool ProcessorHasSsse3() {
#if defined(KESTRUM_GLIBC_CPU_FEATURES)
  return CPU_FEATURE_ACTIVE(SSSE3);
#else
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSSE3) != 0;
#endif
}

}  // namespace kestrum
