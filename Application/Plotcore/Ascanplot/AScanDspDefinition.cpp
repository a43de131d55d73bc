/*
 * Turns an A-scan's settings into the definition and colours the DSP draws it with. The settings
 * are first copied into a plain input struct, and the words are then built from that struct alone,
 * so the translation needs no live A-scan. Sending adds the reference display before the
 * definition and the zoom after it. Colours go out separately and are not part of the definition.
 */
#include "Application/Plotcore/Ascanplot/AScanDspDefinition.h"

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/ScreenLayout.h"

namespace ascanplot {

namespace {

// Copied unchanged into every definition; no setting alters them.
constexpr DWORD kFixedWords[12] = {0, 3, 2, 0, 6, 4, 5, 1, 8, 9, 10, 11};
constexpr DWORD kAllLawsBeamBase = 256;

// One row per source, indexed directly by the source number, so the row order must follow the
// enumerator values.
struct SSourceColumns {
  DWORD mode;
  DWORD subMode;
  DWORD allLawsFamily;
};
// By source 0 to 6.
constexpr SSourceColumns kSourceColumns[7] = {
    {1, 3, 0}, {2, 0, 1}, {2, 2, 1}, {8, 0, 1}, {1, 0, 0}, {1, 2, 0}, {1, 1, 0},
};

// Yellow, red, green and the contrast colour of the scheme.
constexpr COLORREF SchemeColor(int scheme, int entry) {
  using namespace screen_layout;
  // The order here fixes the order of the colours sent to the DSP.
  const COLORREF* pairs[4] = {kYellowPair, kRedPair, kGreenPair, kContrastPair};
  return pairs[entry][scheme];
}

}  // namespace

// Words not assigned below stay zero from the value initialisation.
TDspAScanDefine BuildAScanDefine(const SAScanDefineInput& input) {
  TDspAScanDefine define{};
  // Stored data overrides the chosen source before anything is derived from it, so even an
  // all-laws A-scan then gets the plain beam number.
  const int32_t source =
      input.updateState == ePlotcore_Update_Analysis ? CGAScan::eSourceNormal : static_cast<int32_t>(input.source);
  // Guards the table lookup: the last enumerator accepted must not exceed row 6.
  const bool known = source >= 0 && source <= CGAScan::eSourceMaximumThickness;
  TDspAScanDefine& w = define;
  if (known) {
    w.sourceMode = kSourceColumns[source].mode;
    w.sourceSubMode = kSourceColumns[source].subMode;
    w.allLawsFamily = kSourceColumns[source].allLawsFamily;
    w.projection = input.projection ? 1 : 0;
  } else {
    // An unknown source gets mode 1 with sub-mode, family and projection left at zero.
    w.sourceMode = 1;
  }
  // All laws are addressed by group above the beam numbers: group 2 gives 256 + 2 = 258.
  w.beam = source == CGAScan::eSourceAllLaws ? kAllLawsBeamBase + input.group : input.beam;
  const int32_t envelope = input.envelope;
  const bool envelopeOn = envelope >= CGAScan::eEnvelope500ms && envelope <= CGAScan::eEndlessEnvelope;
  w.envelopeOn = envelopeOn ? 1 : 0;
  // An endless envelope is on with a hold of 0, so a zero hold alone does not mean off.
  w.envelopeHold = envelope == CGAScan::eEnvelope500ms    ? 500
                         : envelope == CGAScan::eEnvelope1000ms ? 1000
                         : envelope == CGAScan::eEnvelope2000ms ? 2000
                                                                : 0;
  const int32_t appearance = input.appearance;
  // One bit per appearance: 3 gives 8. Shifting a 32-bit value by a negative count or by 32 and
  // more is undefined, hence the range check.
  w.appearance = appearance >= 0 && appearance < 32 ? (1u << appearance) : 0;
  for (int i = 0; i < 12; ++i) w.elements[i] = kFixedWords[i];
  w.peakOverlay = input.overlay == CGAScan::eOverlayPeak ? 1 : 0;
  for (int g = 0; g < 3; ++g) w.gateShown[g] = input.gateVisible[g] ? 1 : 0;
  return define;
}

SAScanDefineInput DescribeAScan(const CGAScan& ascan, uint16_t beam) {
  SAScanDefineInput input;
  input.source = ascan.GetSource();
  input.updateState = ascan.GetUpdateState();
  input.beam = beam;
  input.group = ascan.GetCurrentGroup();
  input.envelope = ascan.GetEnvelope();
  input.appearance = ascan.GetAppearance();
  input.overlay = ascan.GetOverlay();
  input.projection = ascan.GetProjectionState();
  for (int g = 0; g < 3; ++g) input.gateVisible[g] = ascan.IsGateVisible(static_cast<CGScanUT::eGate>(g));
  return input;
}

SAScanSchemeColors AScanSchemeColors(uint8_t schemeIndex) {
  SAScanSchemeColors colors{};
  // Only the low bit picks from each pair, so scheme 2 gives the colours of scheme 0.
  for (int i = 0; i < 4; ++i) colors.colors[i] = SchemeColor(schemeIndex & 1, i);
  return colors;
}

PLOTCORE_STATUS SendAScanDefinition(CGAScan& ascan, uint16_t beam) {
  const WORD v = static_cast<WORD>(ascan.GetViewportID());
  const TDspAScanDefine define = BuildAScanDefine(DescribeAScan(ascan, beam));
  // Switched off first, so a reference shown earlier does not outlast a change of overlay.
  DspUtAScanReferenceDisplay(v, v, 0);
  if (ascan.GetOverlay() == CGAScan::eOverlayReference) DspUtAScanReferenceDisplay(v, v, 1);
  DspUtAScanDefine(v, v, &define);
  // The caller sees the status of the zoom only.
  return ascan.SendZoomToDSP();
}

void SendAScanColors(CGAScan& ascan) {
  const SAScanSchemeColors fixed = AScanSchemeColors(ascan.GetColorScheme());
  // The argument order is the protocol: five curve colours, four fixed ones, then the data zone.
  DspUtAScanSetColor(static_cast<WORD>(ascan.GetViewportID()), ascan.GetCurveColor(eCurveSignal),
                     ascan.GetCurveColor(eCurveDsp1), ascan.GetCurveColor(eCurveDsp2),
                     ascan.GetCurveColor(eCurveReference), ascan.GetCurveColor(eCurvePeak), fixed.colors[0],
                     fixed.colors[1], fixed.colors[2], fixed.colors[3],
                     ascan.GetDataZoneColor());
}

}  // namespace ascanplot
