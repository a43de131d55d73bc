// Reads what the ultrasound engine needs of a setup document and refuses, with a reason, any
// setup whose values the acquisition would divide by 0 or whose size it cannot hold.
#include "Application/Acqengine/UTSetupFigures.h"

#include <cmath>
#include <memory>

#include "Application/Acqengine/PatchBounds.h"
#include "Application/Skewcalc/CProbePatchPositionConverter.h"
#include "Application/Skewcalc/SkewUnits.h"
#include "Hxtiff.h"
#include "System/Interface/Setuplinks/GateTiming.h"

namespace acq {
namespace {

// A beam's position in probe coordinates turned onto the patch by the group's skew.
CDoublePoint BeamOnPatch(IGroupUT* group, IVqdUT_Beam* beam) {
  CProbePatchPositionConverter::SConversionInformation conversion;
  conversion.offset = CDoublePoint(0, 0);
  conversion.conversionKind = 0;
  conversion.skew = skewcalc::SkewTenthsFromDegrees(group->GetInterfaceSkewAngleValue());
  conversion.position = CDoublePoint(beam->GetPrimaryOffsetValue(), beam->GetSecondaryOffsetCenteredValue());
  conversion.direction = 1;
  CProbePatchPositionConverter().ConvertPosition(conversion);
  return conversion.result.point;
}

bool IsLinear(unsigned long lawConfiguration) {
  const unsigned long mode = UTScanModeOf(lawConfiguration);
  return mode == eUTScanModeLinear || mode == eUTScanModeLinearZeroDegree;
}

}  // namespace

const char16_t* ReadUTSetupFigures(IHXTIFF50* document, UTSettings& out) {
  if (!document) return u"There is no setup.";
  // Some 13 KB: read beside the caller's settings, which change only when the whole setup passed.
  auto read = std::make_unique<UTSettings>();
  try {
    ISetupPtr setup = document->GetSetupGroupValue();
    if (!setup) _com_issue_error(E_POINTER);
    const ULONG groupCount = setup->GetGroupUTQtyValue();
    const ULONG contextCount = setup->GetContextQtyValue();

    // The patch, its axes and the encoders come from patch 0 of the mechanical group.
    IMechanicalPtr mechanical = setup->GetMechanicalGroupValue();
    if (!mechanical) _com_issue_error(E_POINTER);
    IPatchPtr patch = mechanical->GetPatchValue(0);
    if (!patch) _com_issue_error(E_POINTER);
    PatchSettings& p = read->patch;
    ReadPatchBounds(patch, p);
    p.contextCount = contextCount;
    read->patchIndexEncoderError = patch->GetPatchIndexEncoderErrorValue();
    IAxisPtr scanAxis = patch->GetAxisValue(0);
    IAxisPtr indexAxis = patch->GetAxisValue(1);
    if (!scanAxis || !indexAxis) _com_issue_error(E_POINTER);
    AxisSynchroInput& axes = read->axes;
    axes.scanPositioning = p.scanAxisPositioning = scanAxis->GetPositioningValue();
    axes.indexPositioning = p.indexAxisPositioning = indexAxis->GetPositioningValue();
    axes.scanRatio = static_cast<double>(scanAxis->GetRatioValue());
    axes.inspectionType = patch->GetInspectionTypeValue();
    const ULONG encoders = mechanical->GetEncoderQtyValue();
    for (ULONG e = 0; e < 2; ++e) {
      // A missing encoder has no resolution: a patch that uses it is refused below.
      axes.encoderResolution[e] = e < encoders ? mechanical->GetEncoderValue(e)->GetResolutionValue() : 0.0;
    }
    // The divisors, and the group and context limits, before any group is walked.
    SetupFigures figures;
    figures.scanIncrement = p.scanIncrement;
    figures.indexIncrement = p.indexIncrement;
    figures.encoderResolution[0] = axes.encoderResolution[0];
    figures.encoderResolution[1] = axes.encoderResolution[1];
    figures.scanRatio = axes.scanRatio;
    figures.groupCount = groupCount;
    figures.contextCount = contextCount;
    if (const char16_t* refused = CheckSetupFigures(figures, axes)) return refused;
    read->groupCount = groupCount;
    read->contextCount = contextCount;

    // The groups, their contexts in hardware order.
    unsigned long hardwareContexts = 0;
    for (ULONG g = 0; g < groupCount; ++g) {
      IGroupUTPtr group = setup->GetGroupUTValue(g);
      if (!group) _com_issue_error(E_POINTER);
      UTGroupSettings& shape = read->groups[g];
      const unsigned long first = group->GetFirstContextValue();
      shape.contextCount = group->GetContextQtyValue();
      shape.lawConfiguration = static_cast<unsigned long>(group->GetLawConfigurationValue());
      if (first != hardwareContexts || shape.contextCount > contextCount - hardwareContexts)
        return u"The contexts of the groups do not follow each other within the setup's contexts.";
      shape.interfaceSkewAngle = group->GetInterfaceSkewAngleValue();
      shape.compressionType = static_cast<unsigned long>(group->GetDataCompressionTypeValue());
      shape.thicknessGate1 = static_cast<std::uint32_t>(group->GetThicknessGate1Value());
      shape.thicknessGate2 = static_cast<std::uint32_t>(group->GetThicknessGate2Value());
      shape.aScansResynchronized = group->GetIsAScansResynchronizedValue() != 0;
      if (group->GetProbeQtyValue() > 0) {
        IProbeUTPtr probe = group->GetProbeValue(0);
        if (!probe) _com_issue_error(E_POINTER);
        shape.elementPitch = probe->GetElementPitchValue();
      }
      const bool trueDepth = group->GetSoundPathValue() == eTrueDepth;
      for (ULONG c = 0; c < shape.contextCount; ++c) {
        IVqdUT_ContextPtr context = group->GetContextValue(c);
        if (!context) _com_issue_error(E_POINTER);
        if (context->GetScaleFactorValue() == 0) return u"The scale factor of a context must not be 0.";
        IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
        if (!beam) _com_issue_error(E_POINTER);
        if (trueDepth) {
          const double cosine = setuplinks::SoundPathFactor(true, beam->GetRefractedAngleValue());
          // Depths are times divided by this cosine: a beam refracted at 90 degrees has no depth.
          if (!std::isfinite(cosine) || std::fabs(cosine) < 1e-9)
            return u"A beam measured in true depth must not be refracted at 90 degrees.";
        }
        IVqdUT_AscanPtr aScan = context->GetAscanGroupValue();
        if (!aScan) _com_issue_error(E_POINTER);
        UTContextSettings& settings = read->contexts[hardwareContexts + c];
        settings.pointQty = aScan->GetPointQtyValue();
        settings.sixteenBit = aScan->GetDataSizeValue() == VqdUT_DATA_SIZE_16;
        const CDoublePoint onPatch = BeamOnPatch(group, beam);
        settings.patchX = onPatch.GetXValue();
        settings.patchY = onPatch.GetYValue();
        for (ULONG gate = 0; gate < 3; ++gate) {
          IVqdUT_GatePtr vqdGate = context->GetGateValue(gate);
          if (!vqdGate) _com_issue_error(E_POINTER);
          settings.gateMeasurementMode[gate] = static_cast<int>(vqdGate->GetMeasurementModeValue());
          settings.gateSynchronisation[gate] = static_cast<int>(vqdGate->GetSynchronisationValue());
        }
      }
      // A linear group of one beam is spaced by its probe's pitch (of more, by its beams).
      const bool pitched = std::isfinite(shape.elementPitch) && shape.elementPitch > 0;
      if (IsLinear(shape.lawConfiguration) && shape.contextCount == 1 && !pitched)
        return u"The beams of a linear group must be spaced along the index axis.";
      hardwareContexts += shape.contextCount;
    }
    if (hardwareContexts != contextCount) return u"The groups do not hold the setup's contexts.";
  } catch (...) {
    return u"The setup could not be read.";
  }
  out = *read;
  return nullptr;
}

bool WriteUTPatch(IHXTIFF50* document, const PatchSettings& patch) {
  if (!document) return false;
  try {
    IPatchPtr target = document->GetSetupGroupValue()->GetMechanicalGroupValue()->GetPatchValue(0);
    return SUCCEEDED(target->SetScanEnd(patch.scanEnd)) && SUCCEEDED(target->SetScanIncrement(patch.scanIncrement)) &&
           SUCCEEDED(target->SetIndexEnd(patch.indexEnd)) && SUCCEEDED(target->SetIndexIncrement(patch.indexIncrement)) &&
           SUCCEEDED(target->SetPatchIndexEncoderError(patch.patchIndexEncoderError));
  } catch (const _com_error&) {
    return false;
  }
}

}  // namespace acq
