// Board memory shared with other processes: sealed at its size before its descriptor can leave.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/Devices/RamRegion.h"

namespace {

TEST(RamRegion, ItsSizeIsSealedAgainstWhoeverHoldsTheDescriptor) {
  auto region = sim::RamRegion::Create(5000);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->Size(), 8192u);
  int fd = region->Fd();
  errno = 0;
  EXPECT_NE(::ftruncate(fd, 0), 0);
  EXPECT_EQ(errno, EPERM);
  EXPECT_NE(::ftruncate(fd, 16384), 0);
  EXPECT_NE(::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE), 0) << "nor resealed";
  region->Data()[8191] = 7;
  EXPECT_EQ(region->Data()[8191], 7);

  // Another mapping of it is taken; memory that anyone could still shrink is not.
  auto again = sim::RamRegion::Adopt(::dup(fd), 8192);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Data()[8191], 7);
  int loose = ::memfd_create("loose", MFD_CLOEXEC);
  ASSERT_GE(loose, 0);
  ASSERT_EQ(::ftruncate(loose, 8192), 0);
  EXPECT_FALSE(sim::RamRegion::Adopt(loose, 8192));
}

}  // namespace
