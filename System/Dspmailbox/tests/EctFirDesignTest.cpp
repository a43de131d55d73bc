// The eddy-current filter design: the tap estimate, the band set-up and its limits, the designed
// responses against their -3 dB points, and the 16-bit taps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "System/Dspmailbox/EctFirDesign.h"

namespace {

// The table holds two odd and two even estimates, so both ways of reaching an odd count are
// covered.
TEST(EctFirDesign, TapEstimateIsKaisersAndAlwaysOdd) {
  struct Case {
    double rp, as, tw;
    WORD taps;
  };
  const Case cases[] = {
      {0.1, 40, 0.06, 35},  // n = 33, odd: + 2
      {0.1, 40, 0.04, 51},  // n = 50, even: + 1
      {0.5, 60, 0.1, 23},   // n = 22
      {1.0, 20, 0.2, 5},    // n = 3
  };
  for (const Case& c : cases) {
    // The filter takes rp, tw, as in that order, while Case lists rp, as, tw; swapping the last
    // two would still compile.
    TEctFirFilter filter{0.1, 0.2, c.rp, c.tw, c.as};
    EXPECT_EQ(DspEctEstimateTaps(&filter), c.taps) << c.rp << " " << c.as << " " << c.tw;
  }
  // A transition width of zero gives no usable estimate, so the answer is 0 taps, the same as for
  // a null filter.
  TEctFirFilter noWidth{0.1, 0.2, 0.1, 0, 40};
  EXPECT_EQ(DspEctEstimateTaps(&noWidth), 0);
  EXPECT_EQ(DspEctEstimateTaps(nullptr), 0);
}

// Each row gives the requested edges and tap count, then the status and the values the design
// really used. Edges are fractions of the sampling rate, so 0.5 is the highest frequency there is.
TEST(EctFirDesign, BandSetUpClampsEdgesAndTapCount) {
  struct Case {
    const char* name;
    WORD band, taps;
    double f1, f2, tw;
    DWORD status;
    double usedF1, usedF2;
    size_t usedTaps;
  };
  // A low-pass ignores f1 and reports 0 for it, and a high-pass ignores f2 and reports 0.5. A band
  // that is too narrow is widened only at the ends of the range: 0.01 to 0.03 becomes 0.0153 to
  // 0.0306, while 0.1 to 0.12 is refused with status 3. Band-stop and high-pass keep an odd count
  // because a symmetric filter of even length has a zero at 0.5, where they must pass.
  const Case cases[] = {
      {"low-pass above 0.3 loses a tap", eEctFirLowPass, 51, 0.3, 0.4, 0.04, 0, 0, 0.4, 50},
      {"low-pass below 0.3 keeps its taps", eEctFirLowPass, 51, 0.3, 0.2, 0.04, 0, 0, 0.2, 51},
      {"low-pass edge raised", eEctFirLowPass, 21, 0, 0.0001, 0.04, 0, 0, 0.0003, 21},
      {"low-pass edge lowered", eEctFirLowPass, 21, 0, 0.49, 0.01, 0, 0, 0.48, 20},
      {"high-pass edge raised", eEctFirHighPass, 35, 0.005, 0.3, 0.06, 0, 0.00952, 0.5, 35},
      {"high-pass edge lowered", eEctFirHighPass, 35, 0.6, 0.3, 0.06, 0, 0.4997, 0.5, 35},
      {"narrow band-pass at the bottom", eEctFirBandPass, 35, 0.01, 0.03, 0.01, 0, 0.0153, 0.0306, 35},
      {"narrow band-pass at the top", eEctFirBandPass, 35, 0.45, 0.6, 0.01, 0, 0.43, 0.48, 34},
      {"narrow band-pass in the middle", eEctFirBandPass, 35, 0.1, 0.12, 0.01, 3, 0, 0, 0},
      {"narrow band-stop in the middle", eEctFirBandStop, 35, 0.1, 0.12, 0.01, 3, 0, 0, 0},
      {"band-stop keeps an odd count", eEctFirBandStop, 35, 0.3, 0.4, 0.05, 0, 0.3, 0.4, 35},
      {"stop band below the pass band", eEctFirLowPass, 35, 0, 0.2, -0.1, 6, 0, 0, 0},
      {"unknown band kind", 4, 35, 0.1, 0.2, 0.05, 5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EctFirPass pass = EctFirDesignPass(c.band, c.taps, {c.f1, c.f2, 0.1, c.tw, 40});
    ASSERT_EQ(pass.status, c.status);
    // A refused design carries no taps, and its report is not looked at.
    if (c.status != 0) {
      EXPECT_TRUE(pass.taps.empty());
      continue;
    }
    // The first two report entries are the edges after clamping; the next three hand rp, tw and as
    // back unchanged, hence the exact comparisons.
    EXPECT_NEAR(pass.report[0], c.usedF1, 1e-12);
    EXPECT_NEAR(pass.report[1], c.usedF2, 1e-12);
    EXPECT_EQ(pass.taps.size(), c.usedTaps);
    EXPECT_EQ(pass.report[2], 0.1);
    EXPECT_EQ(pass.report[3], c.tw);
    EXPECT_EQ(pass.report[4], 40);
  }
}

TEST(EctFirDesign, TransitionEdgesNearTheEndsAreHeldInside) {
  // High-pass at 0.00952 with a transition of 0.06: its stop band would end below 0.
  EctFirPass high = EctFirDesignPass(eEctFirHighPass, 35, {0.005, 0, 0.1, 0.06, 40});
  ASSERT_EQ(high.status, 0u);
  // The edges list the bands as start and end pairs. The stop band would end at 0.00952 - 0.06 =
  // -0.05048 and is held at 0.0009, so it keeps some width.
  EXPECT_EQ(high.edges, (std::vector<double>{0, 0.0009, 0.00952, 0.5}));
  // Low-pass whose stop band would start above 0.499.
  EctFirPass low = EctFirDesignPass(eEctFirLowPass, 21, {0, 0.47, 0.1, 0.04, 40});
  ASSERT_EQ(low.status, 0u);
  // 0.47 + 0.04 = 0.51 lies beyond the range, so the stop band starts at 0.499 instead.
  EXPECT_EQ(low.edges[2], 0.499);
  // A band-pass whose lower transition edge lands on 0.00001 reaches 0 exactly.
  EctFirPass band = EctFirDesignPass(eEctFirBandPass, 35, {0.0153, 0.2, 0.1, 0.0152, 40});
  ASSERT_EQ(band.status, 0u);
  EXPECT_EQ(band.edges[1], 0.0009);
}

// The response of the 16-bit taps as the DSP applies them, in dB.
double QuantisedResponseAt(const EctFirDesign& design, double f) {
  std::vector<double> taps(design.tapCount);
  // Undoes the scaling: with a scale of 4000 over 10000, a tap of 32767 stands for almost 0.4. The
  // division by 32768.0 comes first, so the whole expression is computed in double.
  for (size_t n = 0; n < taps.size(); ++n) taps[n] = design.q[n] / 32768.0 * design.scale[0] / design.scale[1];
  double omega = 2 * M_PI * f, c = 0, s = 0;
  for (size_t n = 0; n < taps.size(); ++n) {
    c += taps[n] * std::cos(n * omega);
    s += taps[n] * std::sin(n * omega);
  }
  // c and s are the real and imaginary sums, so this is the squared magnitude and the factor is 10
  // rather than 20.
  return 10 * std::log10(c * c + s * s);
}

TEST(EctFirDesign, DesignedFiltersMeetTheirBandEdges) {
  struct Point {
    double f, lowest, highest;  // dB
  };
  struct Case {
    const char* name;
    WORD band;
    double f1, f2;
    std::vector<Point> points;
  };
  const double rp = 0.1, as = 40, tw = 0.05;
  // The points lie clear of the transition bands: pass bands may stray by 0.5 dB, and stop bands
  // must stay below -30 dB, though 40 is asked for.
  const Case cases[] = {
      {"low-pass", eEctFirLowPass, 0, 0.2, {{0.02, -0.5, 0.5}, {0.12, -0.5, 0.5}, {0.29, -300, -30}, {0.45, -300, -30}}},
      {"high-pass", eEctFirHighPass, 0.25, 0, {{0.1, -300, -30}, {0.35, -0.5, 0.5}, {0.45, -0.5, 0.5}}},
      {"band-pass", eEctFirBandPass, 0.15, 0.3, {{0.03, -300, -30}, {0.22, -0.5, 0.5}, {0.42, -300, -30}}},
      {"band-stop", eEctFirBandStop, 0.15, 0.3, {{0.03, -0.5, 0.5}, {0.22, -300, -30}, {0.45, -0.5, 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEctFirFilter filter{c.f1, c.f2, rp, tw, as};
    WORD taps = DspEctEstimateTaps(&filter);
    EctFirDesign design = EctDesignFirFilter(c.band, taps, filter);
    ASSERT_EQ(design.status, 0u);
    // The estimate is odd and no edge here exceeds 0.3, so the design has no reason to drop a tap.
    ASSERT_EQ(design.tapCount, taps);
    for (const Point& p : c.points) {
      double db = QuantisedResponseAt(design, p.f);
      EXPECT_GE(db, p.lowest) << p.f;
      EXPECT_LE(db, p.highest) << p.f;
    }
    // The second design puts the -3 dB points on the edges asked for.
    if (c.band != eEctFirHighPass) {
      // Report entry 6 is the measured upper -3 dB point and entry 5 the lower one. A high-pass
      // has no upper edge to check and a low-pass no lower one.
      EXPECT_NEAR(design.report[6], c.f2, 0.004);
      EXPECT_NEAR(QuantisedResponseAt(design, c.f2), -3, 0.6);
    }
    if (c.band != eEctFirLowPass) {
      EXPECT_NEAR(design.report[5], c.f1, 0.004);
      EXPECT_NEAR(QuantisedResponseAt(design, c.f1), -3, 0.6);
    }
  }
}

TEST(EctFirDesign, SecondPassMovesTheEdgesByTheMiss) {
  TEctFirFilter filter{0, 0.2, 0.1, 0.05, 40};
  EctFirPass first = EctFirDesignPass(eEctFirLowPass, 35, filter);
  ASSERT_EQ(first.status, 0u);
  // The first design's -3 dB point lies past the pass-band edge, inside the transition band.
  EXPECT_GT(first.report[6], 0.2);
  EXPECT_LT(first.report[6], 0.25);
  TEctFirFilter corrected = filter;
  // The requested edge is mirrored about the target: had the first pass landed at 0.22, the second
  // would be asked for 0.18.
  corrected.f2 = 2 * 0.2 - first.report[6];
  EctFirPass second = EctFirDesignPass(eEctFirLowPass, 35, corrected);

  EctFirDesign design = EctDesignFirFilter(eEctFirLowPass, 35, filter);
  // Equal reports show that the full design is this corrected pass and not the first one.
  EXPECT_EQ(design.report, second.report);
  // 16-bit taps: fractions of the largest magnitude; the largest positive tap is 32767.
  double largest = 0;
  for (double tap : second.taps) largest = std::max(largest, std::fabs(tap));
  // The scale keeps four decimals and drops the rest, so a largest tap of 0.43219 is stored as
  // 4321.
  EXPECT_EQ(design.scale[0], static_cast<DWORD>(std::trunc(largest * 10000)));
  EXPECT_EQ(design.scale[1], 10000u);
  EXPECT_EQ(design.q[17], 32767);  // the centre tap of a low-pass is its largest
  for (size_t n = 0; n < second.taps.size(); ++n) {
    // The largest positive tap comes to 32768 after rounding, one more than a short can hold,
    // hence the cap at 32767.
    EXPECT_EQ(design.q[n], static_cast<short>(std::min(32767.0, std::trunc(second.taps[n] / largest * 32768 + 0.5))))
        << n;
    // With 35 taps the mirror of n is 34 - n, and tap 17 is its own mirror.
    EXPECT_EQ(design.q[n], design.q[34 - n]) << "linear phase";
  }
}

TEST(EctFirDesign, AFailingSecondPassKeepsTheFirst) {
  // A band-pass at the bottom limit: its correction drives the lower edge down into a band
  // narrower than allowed, which the first pass had widened.
  TEctFirFilter filter{0.0153, 0.0306, 0.1, 0.01, 40};
  EctFirPass first = EctFirDesignPass(eEctFirBandPass, 61, filter);
  ASSERT_EQ(first.status, 0u);
  TEctFirFilter corrected = filter;
  corrected.f1 = 2 * filter.f1 - first.report[5];
  corrected.f2 = 2 * filter.f2 - first.report[6];
  EctFirDesign design = EctDesignFirFilter(eEctFirBandPass, 61, filter);
  EXPECT_EQ(design.status, 0u);
  // The fallback can be observed only if the corrected edges really are refused, so the report is
  // compared in that case alone. Status and tap count must hold either way.
  if (EctFirDesignPass(eEctFirBandPass, 61, corrected).status != 0) {
    EXPECT_EQ(design.report, first.report);
  }
  EXPECT_EQ(design.tapCount, 61);
}

TEST(EctFirDesign, DesignStatusesPassThrough) {
  // These inputs already fail in the first pass, so there is no earlier design to fall back on and
  // the status reaches the caller.
  EXPECT_EQ(EctDesignFirFilter(eEctFirBandPass, 35, {0.1, 0.12, 0.1, 0.01, 40}).status, 3u);
  EXPECT_EQ(EctDesignFirFilter(7, 35, {0.1, 0.2, 0.1, 0.05, 40}).status, 5u);
  EXPECT_EQ(EctDesignFirFilter(eEctFirLowPass, 35, {0, 0.2, 0.1, -0.1, 40}).status, 6u);
}

}  // namespace

namespace {

TEST(EctFirDesign, EveryLengthAndBandGivesFiniteTaps) {
  // The filters cover an ordinary band, one near both limits with a very narrow transition, and a
  // narrow band high up with a wide one.
  const TEctFirFilter filters[] = {
      {0.1, 0.3, 0.1, 0.05, 40},
      {0.0153, 0.48, 3, 0.0001, 80},
      {0.4, 0.46, 0.01, 0.2, 20},
  };
  for (const TEctFirFilter& filter : filters) {
    for (WORD band = 0; band < 4; ++band) {
      for (WORD taps : {4, 5, 6, 99, 199, 200}) {
        EctFirDesign design = EctDesignFirFilter(band, taps, filter);
        SCOPED_TRACE(testing::Message() << "band " << band << ", " << taps << " taps, f1 " << filter.f1);
        ASSERT_EQ(design.status, 0u);
        // Some combinations give up one tap, as a low-pass above 0.3 does with an odd count, but
        // never more than one.
        ASSERT_GE(design.tapCount, taps - 1);
        ASSERT_LE(design.tapCount, taps);
        for (double value : design.report) ASSERT_TRUE(std::isfinite(value));
        bool largest = false;
        // The magnitude is taken because the largest tap may be negative: -32768 + 0.5 truncates
        // to -32767, which counts as full scale just like the positive cap.
        for (int n = 0; n < design.tapCount; ++n) largest |= std::abs(design.q[n]) >= 32767;
        EXPECT_TRUE(largest) << "the largest tap is full scale";
      }
    }
  }
}

}  // namespace
