#include <gtest/gtest.h>

#include <ostream>

#include "Platform/Mfc.h"

// Found by argument lookup from the test framework's printers, so beside RECT itself.
static std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

TEST(GeometryTest, CornersSizeAndCentre) {
  CRect rect(CPoint(10, 20), CSize(30, 41));
  EXPECT_EQ(rect, CRect(10, 20, 40, 61));
  EXPECT_EQ(rect.Width(), 30);
  EXPECT_EQ(rect.Height(), 41);
  EXPECT_EQ(rect.Size(), CSize(30, 41));
  EXPECT_EQ(rect.CenterPoint(), CPoint(25, 40));
  EXPECT_EQ(rect.TopLeft(), CPoint(10, 20));
  EXPECT_EQ(rect.BottomRight(), CPoint(40, 61));

  rect.TopLeft() = CPoint(0, 1);  // the corners are the rectangle's own
  rect.BottomRight().Offset(5, 5);
  EXPECT_EQ(rect, CRect(0, 1, 45, 66));
  EXPECT_EQ(CRect(CPoint(1, 2), CPoint(3, 4)), CRect(1, 2, 3, 4));
  RECT plain{1, 2, 3, 4};
  EXPECT_EQ(CRect(&plain), CRect(plain));
  EXPECT_TRUE(CRect(static_cast<LPCRECT>(nullptr)).IsRectNull());

  ::OffsetRect(rect, 1, 1);  // passes where the rectangle functions want a RECT*
  EXPECT_EQ(rect, CRect(1, 2, 46, 67));
  EXPECT_TRUE(CRect().IsRectNull()) << "new rectangles are zero";
  EXPECT_EQ(CPoint(), CPoint(0, 0));
  EXPECT_EQ(CSize(), CSize(0, 0));
}

TEST(GeometryTest, PackedCoordinatesAreSignedWords) {
  EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELONG(-5, 300))), CPoint(-5, 300));
  EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELONG(65535, 32768))), CPoint(-1, -32768));
  EXPECT_EQ(CSize(static_cast<DWORD>(MAKELONG(800, 600))), CSize(800, 600));
}

TEST(GeometryTest, EmptinessAndPointsInside) {
  struct Case {
    CRect rect;
    bool empty;
    bool null;
  } cases[] = {
      {CRect(0, 0, 0, 0), true, true},     {CRect(0, 0, 1, 1), false, false},
      {CRect(5, 5, 5, 9), true, false},    {CRect(5, 9, 9, 5), true, false},
      {CRect(-3, -3, -1, -1), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rect.IsRectEmpty() != FALSE, c.empty) << c.rect;
    EXPECT_EQ(c.rect.IsRectNull() != FALSE, c.null) << c.rect;
  }
  CRect rect(10, 10, 20, 20);
  struct PointCase {
    CPoint point;
    bool inside;
  } points[] = {{{10, 10}, true}, {{19, 19}, true}, {{20, 15}, false}, {{15, 20}, false}, {{9, 15}, false}};
  for (const PointCase& p : points) EXPECT_EQ(rect.PtInRect(p.point) != FALSE, p.inside) << p.point.x << "," << p.point.y;
}

TEST(GeometryTest, IntersectionUnionAndSubtraction) {
  struct Case {
    CRect a, b;
    CRect intersection;
    CRect united;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}},  // touching edges share nothing
      {{0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 10, 10}},     // an empty one adds nothing
      {{2, 2, 4, 4}, {0, 0, 10, 10}, {2, 2, 4, 4}, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    CRect r(99, 99, 100, 100);
    EXPECT_EQ(r.IntersectRect(c.a, c.b) != FALSE, !c.intersection.IsRectEmpty()) << c.a << c.b;
    EXPECT_EQ(r, c.intersection) << c.a << c.b;
    EXPECT_EQ(c.a & c.b, c.intersection) << c.a << c.b;
    EXPECT_TRUE(r.UnionRect(c.a, c.b));
    EXPECT_EQ(r, c.united) << c.a << c.b;
    EXPECT_EQ(c.a | c.b, c.united) << c.a << c.b;
    CRect assigned = c.a;
    assigned &= c.b;
    EXPECT_EQ(assigned, c.intersection);
    assigned = c.a;
    assigned |= c.b;
    EXPECT_EQ(assigned, c.united);
  }
  CRect rest;
  EXPECT_TRUE(rest.SubtractRect(CRect(0, 0, 10, 10), CRect(0, 0, 10, 4)));
  EXPECT_EQ(rest, CRect(0, 4, 10, 10)) << "a full-width band comes off";
  EXPECT_TRUE(rest.SubtractRect(CRect(0, 0, 10, 10), CRect(2, 2, 4, 4)));
  EXPECT_EQ(rest, CRect(0, 0, 10, 10)) << "a hole leaves the bounds";
  EXPECT_FALSE(rest.SubtractRect(CRect(0, 0, 10, 10), CRect(-1, -1, 11, 11)));
  EXPECT_TRUE(rest.IsRectNull());
}

TEST(GeometryTest, MovingGrowingAndShrinking) {
  const CRect base(10, 20, 30, 40);
  struct Case {
    const char* what;
    CRect result;
    CRect expected;
  } cases[] = {
      {"+ point", base + CPoint(1, 2), {11, 22, 31, 42}},
      {"- point", base - CPoint(1, 2), {9, 18, 29, 38}},
      {"+ size", base + CSize(3, 4), {13, 24, 33, 44}},
      {"- size", base - CSize(3, 4), {7, 16, 27, 36}},
      {"+ rect inflates by its sides", base + CRect(1, 2, 3, 4), {9, 18, 33, 44}},
      {"- rect deflates by its sides", base - CRect(1, 2, 3, 4), {11, 22, 27, 36}},
      {"point + rect", CPoint(1, 1) + static_cast<LPCRECT>(base), {11, 21, 31, 41}},
      {"point - rect", CPoint(1, 1) - static_cast<LPCRECT>(base), {9, 19, 29, 39}},
      {"size + rect", CSize(2, 2) + static_cast<LPCRECT>(base), {12, 22, 32, 42}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

  CRect r = base;
  r.InflateRect(1, 2);
  EXPECT_EQ(r, CRect(9, 18, 31, 42));
  r.DeflateRect(CSize(1, 2));
  EXPECT_EQ(r, base);
  r.InflateRect(1, 2, 3, 4);
  r.DeflateRect(1, 2, 3, 4);
  EXPECT_EQ(r, base);
  r += CPoint(5, 5);
  r -= CSize(5, 5);
  EXPECT_EQ(r, base);
  r.OffsetRect(CSize(-10, -20));
  EXPECT_EQ(r, CRect(0, 0, 20, 20));
  r.MoveToXY(CPoint(100, 200));
  EXPECT_EQ(r, CRect(100, 200, 120, 220));
  r.MoveToX(0);
  r.MoveToY(1);
  EXPECT_EQ(r, CRect(0, 1, 20, 21));

  CRect flipped(30, 40, 10, 20);
  EXPECT_TRUE(flipped.IsRectEmpty());
  flipped.NormalizeRect();
  EXPECT_EQ(flipped, base);
  flipped.SwapLeftRight();
  EXPECT_EQ(flipped, CRect(30, 20, 10, 40));
  flipped.SetRect(CPoint(1, 2), CPoint(3, 4));
  EXPECT_TRUE(flipped.EqualRect(CRect(1, 2, 3, 4)));
  flipped.CopyRect(base);
  EXPECT_EQ(flipped, base);
  flipped.SetRectEmpty();
  EXPECT_TRUE(flipped.IsRectNull());
}

TEST(GeometryTest, PointAndSizeArithmetic) {
  CPoint p(10, 20);
  EXPECT_EQ(p + CSize(1, 2), CPoint(11, 22));
  EXPECT_EQ(p - CSize(1, 2), CPoint(9, 18));
  EXPECT_EQ(p - CPoint(4, 5), CSize(6, 15)) << "point minus point is the distance";
  EXPECT_EQ(p + CPoint(1, 1), CPoint(11, 21));
  EXPECT_EQ(-p, CPoint(-10, -20));
  p += CSize(1, 1);
  p -= CPoint(2, 2);
  EXPECT_EQ(p, CPoint(9, 19));
  EXPECT_NE(p, CPoint(9, 20));

  CSize s(3, 4);
  EXPECT_EQ(s + CSize(1, 1), CSize(4, 5));
  EXPECT_EQ(s - CSize(1, 1), CSize(2, 3));
  EXPECT_EQ(-s, CSize(-3, -4));
  EXPECT_EQ(s + CPoint(1, 1), CPoint(4, 5));
  EXPECT_EQ(s - CPoint(1, 1), CPoint(2, 3));
  s += CSize(1, 1);
  s -= CSize(2, 2);
  EXPECT_EQ(s, CSize(2, 3));
  POINT plain{2, 3};
  EXPECT_EQ(CSize(plain), s);
  EXPECT_EQ(CPoint(s), CPoint(2, 3));
}
