// Reads what the ultrasound engine needs of a setup document and refuses, with a reason, any
// setup whose values the acquisition would divide by 0 or whose size it cannot hold.
#include "Application/Acqengine/UTSetupFigures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Application/Acqengine/UTFileIO.h"
#include "Application/Skewcalc/CProbePatchPositionConverter.h"
#include "Hxtiff.h"

namespace acq {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSmallestIndexStep = 0.0001;

unsigned long ScanModeOfLaw(eLawConfiguration law) {
  switch (law) {
    case eLawConfiguration_Linear: return eUTScanModeLinear;
    case eLawConfiguration_Linear0Degree: return eUTScanModeLinearZeroDegree;
    default: return eUTScanModeSectorial;
  }
}

bool IsLinear(unsigned long scanMode) { return scanMode == eUTScanModeLinear || scanMode == eUTScanModeLinearZeroDegree; }

// A beam's position in probe coordinates turned onto the patch by the group's skew.
CDoublePoint BeamOnPatch(IGroupUT* group, IVqdUT_Context* context) {
  IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
  if (!beam) _com_issue_error(E_POINTER);
  CProbePatchPositionConverter::SConversionInformation conversion;
  conversion.offset = CDoublePoint(0, 0);
  conversion.conversionKind = 0;
  // Whole tenths of a degree, one turn at most; a negative skew turns the other way.
  const long skew = static_cast<long>(std::fmod(std::trunc(group->GetInterfaceSkewAngleValue()), 3600.0));
  conversion.skew = static_cast<unsigned long>(skew < 0 ? skew + 3600 : skew);
  conversion.position = CDoublePoint(beam->GetPrimaryOffsetValue(), beam->GetSecondaryOffsetCenteredValue());
  conversion.direction = 1;
  CProbePatchPositionConverter().ConvertPosition(conversion);
  return conversion.result.point;
}

}  // namespace

const char16_t* ReadUTSetupFigures(IHXTIFF50* document, UTSetupFigures& out) {
  if (!document) return u"There is no setup.";
  UTSetupFigures read;
  try {
    ISetupPtr setup = document->GetSetupGroupValue();
    if (!setup) _com_issue_error(E_POINTER);
    const ULONG groupCount = setup->GetGroupUTQtyValue();
    const ULONG contextCount = setup->GetContextQtyValue();
    read.figures.groupCount = groupCount;
    read.figures.contextCount = contextCount;

    // The patch, its axes and the encoders come from patch 0 of the mechanical group.
    IMechanicalPtr mechanical = setup->GetMechanicalGroupValue();
    if (!mechanical) _com_issue_error(E_POINTER);
    IPatchPtr patch = mechanical->GetPatchValue(0);
    if (!patch) _com_issue_error(E_POINTER);
    PatchSettings& p = read.patch;
    p.scanStart = patch->GetScanStartValue();
    p.scanEnd = patch->GetScanEndValue();
    p.scanIncrement = patch->GetScanIncrementValue();
    p.indexStart = patch->GetIndexStartValue();
    p.indexEnd = patch->GetIndexEndValue();
    p.indexIncrement = patch->GetIndexIncrementValue();
    p.patchIndexEncoderError = patch->GetPatchIndexEncoderErrorValue();
    p.contextCount = contextCount;
    IAxisPtr scanAxis = patch->GetAxisValue(0);
    IAxisPtr indexAxis = patch->GetAxisValue(1);
    if (!scanAxis || !indexAxis) _com_issue_error(E_POINTER);
    read.axes.scanPositioning = p.scanAxisPositioning = scanAxis->GetPositioningValue();
    read.axes.indexPositioning = p.indexAxisPositioning = indexAxis->GetPositioningValue();
    read.axes.scanRatio = static_cast<double>(scanAxis->GetRatioValue());
    read.axes.inspectionType = patch->GetInspectionTypeValue();
    const ULONG encoders = mechanical->GetEncoderQtyValue();
    for (ULONG e = 0; e < 2; ++e) {
      // A missing encoder has no resolution: a patch that uses it is refused below.
      read.axes.encoderResolution[e] = e < encoders ? mechanical->GetEncoderValue(e)->GetResolutionValue() : 0.0;
    }
    read.figures.scanIncrement = p.scanIncrement;
    read.figures.indexIncrement = p.indexIncrement;
    read.figures.encoderResolution[0] = read.axes.encoderResolution[0];
    read.figures.encoderResolution[1] = read.axes.encoderResolution[1];
    read.figures.scanRatio = read.axes.scanRatio;
    // The divisors, and the group and context limits, before any group is walked.
    if (const char16_t* refused = CheckSetupFigures(read.figures, read.axes)) return refused;

    // The groups: their contexts in hardware order, the A-scan bytes of a cycle, the beam spacing.
    double widestSpan = 0;
    unsigned long hardwareContexts = 0;
    for (ULONG g = 0; g < groupCount; ++g) {
      IGroupUTPtr group = setup->GetGroupUTValue(g);
      if (!group) _com_issue_error(E_POINTER);
      UTGroupSetup shape;
      shape.firstContext = group->GetFirstContextValue();
      shape.contexts = group->GetContextQtyValue();
      shape.scanMode = ScanModeOfLaw(group->GetLawConfigurationValue());
      if (shape.firstContext != hardwareContexts || shape.contexts > contextCount - hardwareContexts)
        return u"The contexts of the groups do not follow each other within the setup's contexts.";
      hardwareContexts += shape.contexts;
      const bool trueDepth = group->GetSoundPathValue() == eTrueDepth;
      for (ULONG c = 0; c < shape.contexts; ++c) {
        IVqdUT_ContextPtr context = group->GetContextValue(c);
        if (!context) _com_issue_error(E_POINTER);
        if (context->GetScaleFactorValue() == 0) return u"The scale factor of a context must not be 0.";
        if (trueDepth) {
          IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
          if (!beam) _com_issue_error(E_POINTER);
          const double cosine = std::cos(beam->GetRefractedAngleValue() * kPi / 180.0);
          // Depths are times divided by this cosine: a beam refracted at 90 degrees has no depth.
          if (!std::isfinite(cosine) || std::fabs(cosine) < 1e-9)
            return u"A beam measured in true depth must not be refracted at 90 degrees.";
        }
        IVqdUT_AscanPtr aScan = context->GetAscanGroupValue();
        if (!aScan) _com_issue_error(E_POINTER);
        const unsigned long points = aScan->GetPointQtyValue();
        const unsigned long sampleBytes = aScan->GetDataSizeValue() == VqdUT_DATA_SIZE_16 ? 2 : 1;
        shape.aScanPoints.push_back(points);
        shape.aScanBytes.push_back(points * sampleBytes);
        read.aScanCycleBytes += points * sampleBytes;
      }
      if (shape.contexts == 1) {
        IProbeUTPtr probe = group->GetProbeValue(0);
        if (!probe) _com_issue_error(E_POINTER);
        shape.indexStep = probe->GetElementPitchValue();
      } else if (shape.contexts > 1) {
        const CDoublePoint first = BeamOnPatch(group, group->GetContextValue(0));
        const CDoublePoint second = BeamOnPatch(group, group->GetContextValue(1));
        shape.indexStep = std::max(std::fabs(second.GetYValue() - first.GetYValue()), kSmallestIndexStep);
      }
      if (IsLinear(shape.scanMode)) {
        if (!std::isfinite(shape.indexStep) || shape.indexStep <= 0)
          return u"The beams of a linear group must be spaced along the index axis.";
        const double span = shape.contexts * shape.indexStep;
        if (span > widestSpan) {
          widestSpan = span;
          read.widestLinearGroup = g;
        }
      }
      read.groups.push_back(std::move(shape));
    }
    if (hardwareContexts != contextCount) return u"The groups do not hold the setup's contexts.";
    read.cScanCycleBytes = contextCount * kCScanRecordBytes;

    if (groupCount > 0) {
      const UTGroupSetup& widest = read.groups[read.widestLinearGroup];
      p.widestGroup = widest.scanMode == eUTScanModeLinear            ? LinearLayout::eLinear
                      : widest.scanMode == eUTScanModeLinearZeroDegree ? LinearLayout::eLinearZeroDegree
                                                                        : LinearLayout::eNone;
      if (p.widestGroup != LinearLayout::eNone) {
        p.widestGroupIndexStep = widest.indexStep;
        p.widestGroupContexts = widest.contexts;
      }
    }

    // One linear group at 0 degree: each beam sits at its own place on the patch.
    const unsigned long engineMode = ScanModeFor(read.axes.scanPositioning, read.axes.indexPositioning);
    if (groupCount == 1 && engineMode != eTimeOff && p.widestGroup == LinearLayout::eLinearZeroDegree) {
      IGroupUTPtr group = setup->GetGroupUTValue(0);
      read.contextScanOffsets.assign(contextCount, 0.0);
      read.contextIndexOffsets.assign(contextCount, 0.0);
      for (ULONG c = 0; c < read.groups[0].contexts; ++c) {
        const CDoublePoint beam = BeamOnPatch(group, group->GetContextValue(c));
        read.contextScanOffsets[c] = beam.GetXValue() / p.scanIncrement;
        if (engineMode == eEnc2Enc1 || engineMode == eEnc1Enc2) read.contextIndexOffsets[c] = beam.GetYValue() / p.indexIncrement;
      }
    }
  } catch (...) {
    return u"The setup could not be read.";
  }
  out = std::move(read);
  return nullptr;
}

}  // namespace acq
