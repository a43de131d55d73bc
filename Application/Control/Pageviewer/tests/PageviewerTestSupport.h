// What the viewer tests share: pages and pictures written into the test's root, found there by
// the instrument's paths.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/CString.h"

namespace pageviewer_test {

// Writes `bytes` at the instrument's path "\Temp\<name>" and gives that path.
inline CString WriteTempFile(const std::string& root, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(root + "/Temp");
  std::ofstream(root + "/Temp/" + name, std::ios::binary) << bytes;
  return CString(u"\\Temp\\") + CString(std::u16string(name.begin(), name.end()).c_str());
}

// Reads a file of the build's own tree whole.
inline bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

// A 24-bit bottom-up BMP of 4 x 2 pixels, written out byte by byte: the top row red, green,
// blue, white; the bottom row black, yellow, cyan, magenta.
inline std::string SmallBmp() {
  const unsigned char header[] = {
      'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,              // file: 54 + 2 rows of 12 bytes
      40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,  // 4 x 2, 24 bits, no compression
      24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const unsigned char rows[] = {
      // bottom row first, blue-green-red per pixel
      0, 0, 0, 0, 255, 255, 255, 255, 0, 255, 0, 255,
      // top row
      0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
  std::string bmp(reinterpret_cast<const char*>(header), sizeof(header));
  bmp.append(reinterpret_cast<const char*>(rows), sizeof(rows));
  return bmp;
}

// The top left `width` x `height` of the screen as a picture of its own.
inline platform::SurfacePtr Snapshot(const platform::Surface& screen, int width, int height) {
  platform::SurfacePtr picture = platform::Surface::Create(width, height, platform::PixelFormat::Rgb888);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture->SetValue(x, y, picture->ValueOf(screen.ColorOf(screen.Value(x, y))));
  }
  return picture;
}

// Compares the picture with the golden one of that name, pixel for pixel; with
// PAGEVIEWER_UPDATE_GOLDEN set, writes it as the golden one instead.
inline void ExpectGolden(const platform::Surface& picture, const std::string& name) {
  const std::string path = std::string(PAGEVIEWER_GOLDEN_DIR) + "/" + name;
  if (std::getenv("PAGEVIEWER_UPDATE_GOLDEN")) {
    ASSERT_TRUE(platform::SavePng(picture, path));
    return;
  }
  platform::SurfacePtr expected = platform::LoadPng(path);
  ASSERT_NE(expected, nullptr) << path;
  const platform::SurfaceDifference difference = platform::CompareSurfaces(*expected, picture);
  EXPECT_EQ(difference.pixels, 0) << "first difference at (" << difference.x << "," << difference.y << ")";
}

}  // namespace pageviewer_test
