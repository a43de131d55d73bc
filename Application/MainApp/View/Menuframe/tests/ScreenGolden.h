// A part of the screen, pixel for pixel against a golden PNG file of the tests' folder. With the
// environment variable `updateVariable` set the picture is written instead, to be looked at by eye
// before it is committed; a picture that differs is left in the test's temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/WinTypes.h"

namespace menuframetest {

inline void ExpectScreenPartMatchesGolden(const platform::Surface& screen, const RECT& part, const std::string& folder,
                                          const char* updateVariable, const std::string& name) {
  platform::SurfacePtr picture =
      platform::Surface::Create(part.right - part.left, part.bottom - part.top, platform::PixelFormat::Rgb888);
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x)
      picture->SetValue(x - part.left, y - part.top, picture->ValueOf(screen.ColorOf(screen.Value(x, y))));
  const std::string path = folder + "/" + name;
  if (std::getenv(updateVariable)) {
    ASSERT_TRUE(platform::SavePng(*picture, path)) << path;
    return;
  }
  platform::SurfacePtr expected = platform::LoadPng(path);
  ASSERT_NE(expected, nullptr) << "no golden picture " << path;
  const platform::SurfaceDifference difference = platform::CompareSurfaces(*expected, *picture);
  EXPECT_TRUE(difference.sameSize) << name;
  EXPECT_EQ(difference.pixels, 0) << name << ": first difference at (" << difference.x << "," << difference.y << ")";
  if (difference.pixels != 0) platform::SavePng(*picture, ::testing::TempDir() + name);
}

}  // namespace menuframetest
