#pragma once
// The one way the tree picks a wider vector path: a function compiled for AVX2 with
// TESSIVOR_WIDE_VECTORS, called only where platform::WideVectors() says the processor has it.
// The question is asked at the first call, never by a resolver that the loader runs
// (target_clones, ifunc): the loader runs those before a sanitizer's runtime is ready, and a
// sanitized program that loads such a library dies before main.

#if defined(__x86_64__)
#define TESSIVOR_WIDE_VECTORS __attribute__((target("avx2")))
#else
#define TESSIVOR_WIDE_VECTORS
#endif

namespace platform {

// Whether the processor has AVX2, asked once.
inline bool WideVectors() {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
#else
  return false;
#endif
}

// `wide` where the processor has the wider vectors, else `narrow`.
template <typename Function>
Function ChooseVectorPath(Function wide, Function narrow) {
  return WideVectors() ? wide : narrow;
}

}  // namespace platform
