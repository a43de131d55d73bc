#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Platform/Gdi.h"

namespace {

// The rectangles of a region, through its region data.
std::vector<RECT> RectsOf(HRGN region) {
  DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<BYTE> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  EXPECT_EQ(GetRegionData(region, size, data), size);
  std::vector<RECT> rects(data->rdh.nCount);
  if (!rects.empty()) std::memcpy(rects.data(), data->Buffer, rects.size() * sizeof(RECT));
  return rects;
}

bool Same(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!EqualRect(&a[i], &b[i])) return false;
  }
  return true;
}

std::string Describe(const std::vector<RECT>& rects) {
  std::string out;
  for (const RECT& r : rects) {
    out += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
  }
  return out;
}

// Region data laid out by hand: header then rectangles.
std::vector<BYTE> RegionBytes(DWORD headerSize, DWORD type, DWORD count, const std::vector<RECT>& rects) {
  std::vector<BYTE> bytes(32 + rects.size() * 16);
  DWORD header[4] = {headerSize, type, count, static_cast<DWORD>(rects.size() * 16)};
  std::memcpy(bytes.data(), header, sizeof header);
  if (!rects.empty()) std::memcpy(bytes.data() + 32, rects.data(), rects.size() * 16);
  return bytes;
}

}  // namespace

TEST(RegionTest, CombinationsGiveBandedRectangles) {
  struct Case {
    const char* name;
    RECT a, b;
    int mode;
    int type;
    std::vector<RECT> expected;
  } cases[] = {
      {"and", {0, 0, 4, 4}, {2, 2, 6, 6}, RGN_AND, SIMPLEREGION, {{2, 2, 4, 4}}},
      {"or", {0, 0, 4, 4}, {2, 2, 6, 6}, RGN_OR, COMPLEXREGION, {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}},
      {"xor", {0, 0, 4, 4}, {2, 2, 6, 6}, RGN_XOR, COMPLEXREGION,
       {{0, 0, 4, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {2, 4, 6, 6}}},
      {"diff", {0, 0, 4, 4}, {2, 2, 6, 6}, RGN_DIFF, COMPLEXREGION, {{0, 0, 4, 2}, {0, 2, 2, 4}}},
      {"copy", {0, 0, 4, 4}, {2, 2, 6, 6}, RGN_COPY, SIMPLEREGION, {{0, 0, 4, 4}}},
      {"disjoint and", {0, 0, 2, 2}, {2, 0, 4, 2}, RGN_AND, NULLREGION, {}},
      {"side by side merge", {0, 0, 2, 2}, {2, 0, 4, 2}, RGN_OR, SIMPLEREGION, {{0, 0, 4, 2}}},
      {"stacked bands merge", {0, 0, 4, 2}, {0, 2, 4, 5}, RGN_OR, SIMPLEREGION, {{0, 0, 4, 5}}},
      {"hole", {0, 0, 6, 6}, {2, 2, 4, 4}, RGN_DIFF, COMPLEXREGION,
       {{0, 0, 6, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {0, 4, 6, 6}}},
      {"all taken", {1, 1, 3, 3}, {0, 0, 4, 4}, RGN_DIFF, NULLREGION, {}},
  };
  for (const Case& c : cases) {
    HRGN a = CreateRectRgnIndirect(&c.a), b = CreateRectRgnIndirect(&c.b), result = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(result, a, b, c.mode), c.type) << c.name;
    std::vector<RECT> rects = RectsOf(result);
    EXPECT_TRUE(Same(rects, c.expected)) << c.name << ": " << Describe(rects);
    // The destination may be one of the sources.
    EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.type) << c.name;
    EXPECT_TRUE(EqualRgn(a, result)) << c.name;
    for (HRGN r : {a, b, result}) EXPECT_TRUE(DeleteObject(r));
  }
}

TEST(RegionTest, EqualRegionsHaveOneForm) {
  // The same area built from different pieces, in different orders.
  HRGN whole = CreateRectRgn(0, 0, 6, 4);
  HRGN left = CreateRectRgn(0, 0, 3, 4), right = CreateRectRgn(3, 0, 6, 4), top = CreateRectRgn(0, 0, 6, 1);
  HRGN pieces = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(pieces, right, top, RGN_OR);
  CombineRgn(pieces, pieces, left, RGN_OR);
  EXPECT_TRUE(EqualRgn(whole, pieces));
  EXPECT_EQ(RectsOf(pieces).size(), 1u);
  SetRectRgn(pieces, 0, 0, 6, 5);
  EXPECT_FALSE(EqualRgn(whole, pieces));
  for (HRGN r : {whole, left, right, top, pieces}) DeleteObject(r);
}

TEST(RegionTest, PointsAndRectanglesExcludeRightAndBottom) {
  HRGN region = CreateRectRgn(4, 4, 0, 0);  // corners in any order
  RECT box;
  EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
  RECT expected{0, 0, 4, 4};
  EXPECT_TRUE(EqualRect(&box, &expected));
  EXPECT_TRUE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 3, 3));
  EXPECT_FALSE(PtInRegion(region, 4, 3));
  EXPECT_FALSE(PtInRegion(region, 3, 4));
  RECT touching{3, 3, 5, 5}, outside{4, 0, 6, 4};
  EXPECT_TRUE(RectInRegion(region, &touching));
  EXPECT_FALSE(RectInRegion(region, &outside));
  EXPECT_EQ(OffsetRgn(region, 10, -2), SIMPLEREGION);
  GetRgnBox(region, &box);
  RECT moved{10, -2, 14, 2};
  EXPECT_TRUE(EqualRect(&box, &moved));
  EXPECT_EQ(OffsetRgn(region, 2000000000, 0), ERROR) << "coordinates stay in range";
  DeleteObject(region);

  HRGN empty = CreateRectRgn(2, 2, 2, 9);
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  EXPECT_FALSE(PtInRegion(empty, 2, 2));
  DeleteObject(empty);
}

TEST(RegionTest, RegionDataHasTheRecordLayout) {
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6);
  CombineRgn(a, a, b, RGN_OR);
  DWORD size = GetRegionData(a, 0, nullptr);
  ASSERT_EQ(size, 32u + 3 * 16);
  std::vector<BYTE> bytes(size + 8, 0xEE);
  EXPECT_EQ(GetRegionData(a, size - 1, reinterpret_cast<RGNDATA*>(bytes.data())), 0u) << "too small";
  EXPECT_EQ(GetRegionData(a, size + 8, reinterpret_cast<RGNDATA*>(bytes.data())), size + 8);
  const DWORD header[] = {32, RDH_RECTANGLES, 3, 48, 0, 0, 6, 6};
  EXPECT_EQ(std::memcmp(bytes.data(), header, sizeof header), 0);
  const LONG rects[] = {0, 0, 4, 2, 0, 2, 6, 4, 2, 4, 6, 6};
  EXPECT_EQ(std::memcmp(bytes.data() + 32, rects, sizeof rects), 0);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(RegionTest, RegionsFromDataAcceptAnyRectangleOrder) {
  std::vector<BYTE> bytes = RegionBytes(32, RDH_RECTANGLES, 3, {{2, 2, 6, 6}, {5, 5, 5, 9}, {0, 0, 4, 4}});
  HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(bytes.size()), reinterpret_cast<RGNDATA*>(bytes.data()));
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(Same(RectsOf(region), {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}));
  XFORM shift{1, 0, 0, 1, 10, 5};
  HRGN moved = ExtCreateRegion(&shift, static_cast<DWORD>(bytes.size()), reinterpret_cast<RGNDATA*>(bytes.data()));
  ASSERT_NE(moved, nullptr);
  RECT box, expected{10, 5, 16, 11};
  GetRgnBox(moved, &box);
  EXPECT_TRUE(EqualRect(&box, &expected));
  DeleteObject(region);
  DeleteObject(moved);
}

TEST(RegionTest, BadRegionDataIsRefused) {
  const std::vector<RECT> two = {{0, 0, 1, 1}, {2, 2, 3, 3}};
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    DWORD size;
    const XFORM* transform;
  };
  static const XFORM kTurn{0, 1, -1, 0, 0, 0};
  std::vector<BYTE> good = RegionBytes(32, RDH_RECTANGLES, 2, two);
  Case cases[] = {
      {"shorter than a header", good, 31, nullptr},
      {"wrong header size", RegionBytes(40, RDH_RECTANGLES, 2, two), 64, nullptr},
      {"unknown type", RegionBytes(32, 2, 2, two), 64, nullptr},
      {"more rectangles than bytes", RegionBytes(32, RDH_RECTANGLES, 3, two), 64, nullptr},
      {"count that overflows", RegionBytes(32, RDH_RECTANGLES, 0xFFFFFFFF, two), 64, nullptr},
      {"coordinates out of range", RegionBytes(32, RDH_RECTANGLES, 1, {{0, 0, 0x7FFFFFFF, 5}}), 48, nullptr},
      {"rotation", good, 64, &kTurn},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtCreateRegion(c.transform, c.size, reinterpret_cast<const RGNDATA*>(c.bytes.data())), nullptr)
        << c.name;
  }
  EXPECT_EQ(ExtCreateRegion(nullptr, 64, nullptr), nullptr);

  // Noise never crashes: it makes a region or nothing.
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    std::vector<BYTE> noise(32 + (random() % 8) * 16);
    for (BYTE& b : noise) b = static_cast<BYTE>(random());
    DWORD header[3] = {32, RDH_RECTANGLES, static_cast<DWORD>(random() % 10)};
    if (i % 2) std::memcpy(noise.data(), header, sizeof header);
    HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(noise.size()), reinterpret_cast<RGNDATA*>(noise.data()));
    if (region) DeleteObject(region);
  }
}
