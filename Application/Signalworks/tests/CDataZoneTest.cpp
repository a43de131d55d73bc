#include <gtest/gtest.h>

#include <initializer_list>

#include "Application/Signalworks/CDataZone.h"

namespace {

using Zone = CDataZone::SZone;

struct Expected {
  LONG left, top, right, bottom, firstX, firstY, lastX, lastY;
};

void ExpectZone(const Zone& z, const Expected& e) {
  EXPECT_EQ(z.rectangle.left, e.left);
  EXPECT_EQ(z.rectangle.top, e.top);
  EXPECT_EQ(z.rectangle.right, e.right);
  EXPECT_EQ(z.rectangle.bottom, e.bottom);
  EXPECT_EQ(z.first.x, e.firstX);
  EXPECT_EQ(z.first.y, e.firstY);
  EXPECT_EQ(z.last.x, e.lastX);
  EXPECT_EQ(z.last.y, e.lastY);
}

constexpr Expected kEmpty{-1, -1, -1, -1, -1, -1, -1, -1};

void Write(CDataZone& zone, std::initializer_list<POINT> points) {
  for (const POINT& p : points) zone.SetNewDataPosition(p, true);
}

}  // namespace

// Each case writes a first run of positions, reads the zone, then writes a second run and reads
// again.
TEST(CDataZoneTest, ZonesFollowTheWrittenPositions) {
  struct Case {
    const char* name;
    bool scanCheck;
    bool indexCheck;
    std::initializer_list<POINT> before;
    Expected first;
    std::initializer_list<POINT> after;
    Expected second;
  };
  const Case cases[] = {
      {"one position, then nothing", false, false, {{3, 5}}, {3, 5, 3, 5, 3, 5, 3, 5}, {}, kEmpty},
      {"a line without checks", false, false, {{0, 0}, {1, 0}, {2, 0}}, {0, 0, 2, 0, 0, 0, 2, 0}, {}, kEmpty},
      {"growing downwards and left", false, false, {{5, 5}, {3, 4}}, {3, 5, 5, 4, 5, 5, 3, 4}, {}, kEmpty},
      {"scan wrap on the same line", true, false, {{5, 2}, {6, 2}, {1, 2}}, {5, 2, 6, 2, 5, 2, 1, 2},
       {{2, 2}}, {0, 2, 2, 2, 1, 2, 2, 2}},
      {"scan wrap onto the next line", true, false, {{5, 2}, {6, 2}, {0, 3}}, {5, 2, 6, 2, 5, 2, 0, 3},
       {{1, 3}}, {0, 3, 1, 3, 0, 3, 1, 3}},
      {"scan wrap ignored without the check", false, false, {{5, 2}, {6, 2}, {1, 2}}, {1, 2, 6, 2, 5, 2, 1, 2},
       {}, kEmpty},
      {"index wrap", false, true, {{4, 7}, {4, 3}}, {4, 7, 4, 7, 4, 7, 4, 3}, {{4, 3}}, {0, 3, 9, 0, 4, 3, 4, 3}},
      {"index wrap back to line 0", false, true, {{4, 7}, {2, 0}}, {4, 7, 4, 7, 4, 7, 2, 0}, {{3, 0}},
       {0, 0, 3, 0, 2, 0, 3, 0}},
      {"index wrap wins over scan wrap", true, true, {{6, 7}, {1, 3}}, {6, 7, 6, 7, 6, 7, 1, 3}, {{2, 3}},
       {0, 3, 9, 0, 1, 3, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDataZone zone;
    zone.SetZoneSize(10, 8);
    zone.SetWrapAroundValidationState(c.scanCheck, c.indexCheck);
    const DWORD id = zone.Register();
    ExpectZone(zone.GetNewZone(id), kEmpty);
    Write(zone, c.before);
    ExpectZone(zone.GetNewZone(id), c.first);
    Write(zone, c.after);
    ExpectZone(zone.GetNewZone(id), c.second);
  }
}

// A run of cells numbered row after row, told under one taking of the lock, leaves every
// client's zone as the cells told one by one do (worked on a patch 10 wide, 8 high).
TEST(CDataZoneTest, ARunOfCellsIsTheirPositionsInTurn) {
  struct Case {
    const char* name;
    bool scanCheck;
    DWORD first;
    DWORD run;
    Expected zone;
  };
  const Case cases[] = {
      {"inside one line", true, 23, 4, {3, 2, 6, 2, 3, 2, 6, 2}},
      // 18, 19, then 0..2 of line 2: the lines grow upwards.
      {"onto the next line, no check", false, 18, 5, {0, 2, 9, 1, 8, 1, 2, 2}},
      // With the scan check, going back to column 0 is a wrap: the zone stops at it.
      {"onto the next line, scan check", true, 18, 5, {8, 1, 9, 1, 8, 1, 2, 2}},
      {"an empty run", true, 40, 0, kEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDataZone zone;
    zone.SetZoneSize(10, 8);
    zone.SetWrapAroundValidationState(c.scanCheck, false);
    const DWORD a = zone.Register(), b = zone.Register();
    zone.SetNewDataPositions(c.first, c.run, 10);
    ExpectZone(zone.GetNewZone(a), c.zone);
    ExpectZone(zone.GetNewZone(b), c.zone);
  }
}

TEST(CDataZoneTest, IdsAreReusedAndEntriesFollowTheirIds) {
  CDataZone zone;
  zone.SetZoneSize(10, 8);
  EXPECT_EQ(zone.Register(), 0u);
  EXPECT_EQ(zone.Register(), 1u);
  EXPECT_EQ(zone.Register(), 2u);
  zone.SetNewDataPosition({4, 4}, true);
  zone.Unregister(1);
  zone.Unregister(1);  // already gone: ignored
  zone.Unregister(77);
  EXPECT_EQ(zone.Register(), 1u);
  zone.SetNewDataPosition({5, 4}, true);
  ExpectZone(zone.GetNewZone(2), {4, 4, 5, 4, 4, 4, 5, 4});
  ExpectZone(zone.GetNewZone(1), {5, 4, 5, 4, 5, 4, 5, 4});
  ExpectZone(zone.GetNewZone(0), {4, 4, 5, 4, 4, 4, 5, 4});
  EXPECT_EQ(zone.Register(), 3u);
}

TEST(CDataZoneTest, UnknownIdsGetEmptyZones) {
  CDataZone zone;
  zone.SetZoneSize(100, 20);
  for (DWORD id : {0u, 1u, 0xFFFFFFFFu}) {
    ExpectZone(zone.GetNewZone(id), kEmpty);
    ExpectZone(zone.GetFullZone(id), kEmpty);
  }
  const DWORD id = zone.Register();
  ExpectZone(zone.GetFullZone(id), {0, 19, 99, 0, 0, 0, 99, 19});
  zone.Unregister(id);
  ExpectZone(zone.GetFullZone(id), kEmpty);
}

TEST(CDataZoneTest, PositionsWithoutZoneUpdateOnlyMoveTheLastPoint) {
  CDataZone zone;
  zone.SetZoneSize(10, 8);
  const DWORD id = zone.Register();
  zone.SetNewDataPosition({6, 1}, false);
  ExpectZone(zone.GetNewZone(id), kEmpty);
  EXPECT_EQ(zone.GetPatchLastPointInBuffer().x, 6);
  EXPECT_EQ(zone.GetPatchLastPointInBuffer().y, 1);
}

TEST(CDataZoneTest, ResetEmptiesEveryZoneAndPendingWrap) {
  CDataZone zone;
  zone.SetZoneSize(10, 8);
  zone.SetWrapAroundValidationState(true, false);
  const DWORD a = zone.Register();
  const DWORD b = zone.Register();
  Write(zone, {{5, 2}, {6, 2}, {1, 2}});
  zone.ResetDataPositions();
  EXPECT_EQ(zone.GetPatchLastPointInBuffer().x, 0);
  EXPECT_EQ(zone.GetPatchLastPointInBuffer().y, 0);
  ExpectZone(zone.GetNewZone(a), kEmpty);
  ExpectZone(zone.GetNewZone(b), kEmpty);
  // The pending wrap is gone too: the next position starts a plain zone.
  Write(zone, {{2, 2}});
  ExpectZone(zone.GetNewZone(a), {2, 2, 2, 2, 2, 2, 2, 2});
}
