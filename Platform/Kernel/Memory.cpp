#include "Platform/Kernel/Memory.h"

#include <cstdlib>

#include "Platform/Kernel/WinError.h"

namespace {

// Each block starts with its size; the header keeps the caller's part aligned for any type.
struct alignas(std::max_align_t) BlockHeader {
  SIZE_T bytes;
};

constexpr UINT kKnownFlags = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr SIZE_T kMaxBytes = SIZE_T(1) << 40;

BlockHeader* HeaderOf(HLOCAL block) { return static_cast<BlockHeader*>(block) - 1; }

}  // namespace

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  if ((flags & ~kKnownFlags) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (bytes > kMaxBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* raw = (flags & LMEM_ZEROINIT) ? std::calloc(1, sizeof(BlockHeader) + bytes)
                                      : std::malloc(sizeof(BlockHeader) + bytes);
  if (!raw) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* header = static_cast<BlockHeader*>(raw);
  header->bytes = bytes;
  return header + 1;
}

HLOCAL LocalFree(HLOCAL block) {
  if (block) std::free(HeaderOf(block));
  return nullptr;
}

SIZE_T LocalSize(HLOCAL block) { return block ? HeaderOf(block)->bytes : 0; }
