// The indicator of the sizing curve in use: the operator sees at a glance whether the amplitudes
// of the current group are read against a DAC or with a TCG applied, linear or point by point.
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Menuframe/MenuframeResources.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewSizingCurveIndicator";

// The indicator's state of a curve, in the order of its icons; -1 for none.
int StateOfCurve(long curve) {
  switch (curve) {
    case eSizingCurve_DAC: return 0;
    case eSizingCurve_TCG: return 1;
    case eSizingCurve_LinearDAC: return 2;
    case eSizingCurve_LinearTCG: return 3;
    default: return -1;
  }
}

}  // namespace

void CVQDUTViewClass::UpdateSizingCurveIndicator() {
  if (IsUpdateReadingsAndIndicatorsSuspended()) return;
  int state = -1;
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = group < GetGroupQty() ? Group(group) : nullptr;
    IVqdUT_ContextPtr context = g ? g->GetContextValue(GetCurrentContextIndex(group, false)) : nullptr;
    IVqdUT_TCGPtr tcg = context ? context->GetTCGGroupValue() : nullptr;
    if (tcg) state = StateOfCurve(tcg->GetCurveModeValue());
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  if (state < 0) {
    IndicatorRemoveAllStates(m_sizingCurveIndicator);
  } else {
    IndicatorSetState(m_sizingCurveIndicator, state);
  }
}

void CVQDUTViewClass::RedrawIndicators(HDC dc) {
  CVQDViewClass::RedrawIndicators(dc);
  m_sizingCurveIndicator.DrawStates(CDC::FromHandle(dc));
}

void CVQDUTViewClass::HideSetupRelatedIndicators() {
  CVQDViewClass::HideSetupRelatedIndicators();
  IndicatorRemoveAllStates(m_sizingCurveIndicator);
}

int CVQDUTViewClass::SetColorScheme(unsigned char index, bool initial) {
  const int answer = CVQDViewClass::SetColorScheme(index, initial);
  // Its cell is cleared in the scheme's background like the framework's own indicators.
  if (answer >= 0) m_sizingCurveIndicator.UpdateBrushAndPen(BackgroundColour());
  return answer;
}

void CVQDUTViewClass::ResumeUpdateReadingsAndIndicators() {
  CVQDViewClass::ResumeUpdateReadingsAndIndicators();
  UpdateSizingCurveIndicator();
}
