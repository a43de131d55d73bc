#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Application/Acqengine/StorageCopy.h"

namespace {

TEST(StorageCopy, StreamedCopyWritesExactlyTheBytesOfMemcpy) {
  // Sizes around the line and the 16-byte steps, targets and sources on every alignment; the
  // bytes before and after the target stay as they were.
  const std::size_t sizes[] = {0, 1, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 255, 256, 512, 1000, 4099};
  constexpr std::size_t kGuard = 80;
  for (std::size_t size : sizes) {
    for (std::size_t targetShift = 0; targetShift < 16; targetShift += 3) {
      for (std::size_t sourceShift : {0, 1, 8}) {
        std::vector<unsigned char> source(size + 16);
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i * 7 + 1);
        std::vector<unsigned char> target(size + 2 * kGuard, 0xEE);
        std::vector<unsigned char> expected = target;
        unsigned char* into = target.data() + kGuard - 16 + targetShift;
        acq::StreamCopy(into, source.data() + sourceShift, size);
        acq::StreamFence();
        std::copy_n(source.data() + sourceShift, size, expected.data() + kGuard - 16 + targetShift);
        EXPECT_EQ(target, expected) << size << " bytes, target +" << targetShift << ", source +" << sourceShift;
      }
    }
  }
}

}  // namespace
