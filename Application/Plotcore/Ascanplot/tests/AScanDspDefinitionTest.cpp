// The words of a DSP A-scan definition, by source, envelope, appearance and overlay, and the
// fixed colours by scheme, against the instrument's tables written out by hand.
#include "Application/Plotcore/Ascanplot/AScanDspDefinition.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace ascandefinetest {

using ascanplot::BuildAScanDefine;
using ascanplot::SAScanDefineInput;

// Each row feeds one source number through the builder with the same beam, group and projection
// request, so differences between rows come from the source alone.
TEST(AScanDspDefinitionTest, EachSourceGivesItsModeSubModeFamilyAndBeam) {
  const struct {
    int source;
    // Source 3 swaps the beam for 256 plus the group, 258 for group 2; the other rows keep beam 9.
    DWORD mode, subMode, family, beam, projection;
  } cases[] = {
      {0, 1, 3, 0, 9, 1}, {1, 2, 0, 1, 9, 1}, {2, 2, 2, 1, 9, 1}, {3, 8, 0, 1, 256 + 2, 1},
      {4, 1, 0, 0, 9, 1}, {5, 1, 2, 0, 9, 1}, {6, 1, 1, 0, 9, 1},
      // Beyond the known sources: normal mode, and the projection word left out.
      {7, 1, 0, 0, 9, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    SAScanDefineInput input;
    // The cast lets the table hold plain numbers, including 7, which lies beyond the known
    // sources.
    input.source = static_cast<CGAScan::EGdiAScanSource>(c.source);
    input.beam = 9;
    input.group = 2;
    // Requested for every row, so the 0 expected for source 7 shows the builder dropping it.
    input.projection = true;
    const TDspAScanDefine d = BuildAScanDefine(input);
    EXPECT_EQ(d.sourceMode, c.mode);
    EXPECT_EQ(d.sourceSubMode, c.subMode);
    EXPECT_EQ(d.allLawsFamily, c.family);
    EXPECT_EQ(d.beam, c.beam);
    EXPECT_EQ(d.projection, c.projection);
  }
}

// Acquiring, this input would give mode 8 and beam 257; the analysis state must override the
// source and yield the words of source 0.
TEST(AScanDspDefinitionTest, StoredDataIsDescribedAsTheNormalSource) {
  SAScanDefineInput input;
  input.source = CGAScan::eSourceAllLaws;
  input.updateState = ePlotcore_Update_Analysis;
  input.beam = 4;
  input.group = 1;
  const TDspAScanDefine d = BuildAScanDefine(input);
  EXPECT_EQ(d.sourceMode, 1u);
  EXPECT_EQ(d.sourceSubMode, 3u);
  EXPECT_EQ(d.allLawsFamily, 0u);
  EXPECT_EQ(d.beam, 4u) << "the beam, not 256 + group";
}

TEST(AScanDspDefinitionTest, EnvelopeAppearanceOverlayGatesAndTheFixedWords) {
  const struct {
    int envelope;
    // Value 4 is on with a duration of 0, so a zero duration alone doesn't mean off; 5 falls back
    // to off.
    DWORD on, duration;
  } envelopes[] = {{0, 0, 0}, {1, 1, 500}, {2, 1, 1000}, {3, 1, 2000}, {4, 1, 0}, {5, 0, 0}};
  for (const auto& e : envelopes) {
    SCOPED_TRACE(e.envelope);
    SAScanDefineInput input;
    input.envelope = static_cast<CGAScan::eEnvelopeType>(e.envelope);
    const TDspAScanDefine d = BuildAScanDefine(input);
    EXPECT_EQ(d.envelopeOn, e.on);
    EXPECT_EQ(d.envelopeHold, e.duration);
  }
  SAScanDefineInput input;
  input.appearance = CGAScan::eAppearance3;
  input.overlay = CGAScan::eOverlayPeak;
  input.gateVisible[0] = true;
  // Gate 1 stays hidden between two shown gates, so a shifted or swapped index fails.
  input.gateVisible[2] = true;
  TDspAScanDefine d = BuildAScanDefine(input);
  EXPECT_EQ(d.appearance, 8u);
  EXPECT_EQ(d.peakOverlay, 1u);
  EXPECT_EQ((std::vector<DWORD>{d.gateShown[0], d.gateShown[1], d.gateShown[2]}), (std::vector<DWORD>{1, 0, 1}));
  // The copy spans the whole array, so a change in its length fails as well as a changed word.
  EXPECT_EQ(std::vector<DWORD>(std::begin(d.elements), std::end(d.elements)), (std::vector<DWORD>{0, 3, 2, 0, 6, 4, 5, 1, 8, 9, 10, 11}));
  // The input is reused: the gates stay set and only overlay and appearance change.
  input.overlay = CGAScan::eOverlayReference;
  input.appearance = CGAScan::eAppearance0;
  d = BuildAScanDefine(input);
  EXPECT_EQ(d.peakOverlay, 0u) << "the reference overlay is a DSP display, not this word";
  EXPECT_EQ(d.appearance, 1u);
}

TEST(AScanDspDefinitionTest, TheFourFixedColoursFollowTheSchemeIndex) {
  const ascanplot::SAScanSchemeColors first = ascanplot::AScanSchemeColors(0);
  const ascanplot::SAScanSchemeColors second = ascanplot::AScanSchemeColors(1);
  EXPECT_EQ(std::vector<DWORD>(first.colors, first.colors + 4), (std::vector<DWORD>{0x00FFFF, 0x0000FF, 0x00FF00, 0xFFFFFF}));
  // The window's tests for scheme index 1 expect 0x0FCB1C on the main DAC curve, so both change
  // together.
  EXPECT_EQ(std::vector<DWORD>(second.colors, second.colors + 4),
            (std::vector<DWORD>{0x00DDDD, 0x1515C5, 0x0FCB1C, 0x000000}));
}

}  // namespace ascandefinetest
