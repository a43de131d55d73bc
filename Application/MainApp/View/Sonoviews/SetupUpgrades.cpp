// The view's part of bringing an old setup up to date: the beam offsets of files before
// version 10 were kept on the part and move to the probe, with the sound path into the group;
// before version 0x40 the probe's reference moves by the wedge's old secondary offset.
#include <cmath>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewFile";

void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// The converters turn in tenths of a degree, cut short.
double TenthsOfDegree(double degrees) { return std::trunc(degrees * 10) / 10; }

}  // namespace

void CVQDUTViewClass::ConvertHXTIFFFrom0x09To0x0A(IHXTIFF50* document) {
  if (!document) _com_issue_error(E_POINTER);
  IHXTIFF50Ptr root(document);
  const ePathID path = root->GetUTPackagePointerValue()->GetCurrentPath_UseOnlyToConvertValue();
  const ULONG groups = root->GetSetupGroupValue()->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = root->GetGroupUTPointerValue(g);
    if (!group) {
      ShowFatalError(kSource, __LINE__, nullptr);
      continue;
    }
    const double baseX = group->GetInterfaceScanOffsetValue();
    const double baseY = group->GetInterfaceIndexOffsetValue();
    const double skew = TenthsOfDegree(group->GetInterfaceSkewAngleValue());
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_BeamPtr beam = group->GetContextValue(c)->GetBeamGroupValue();
      double x = 0, y = 0;
      ConvertPatchPositionToProbePosition(beam->GetScanOffset_UseOnlyToConvertValue(),
                                          beam->GetIndexOffset_UseOnlyToConvertValue(), baseX, baseY, skew, x, y);
      Put(beam->SetPrimaryOffset(x));
      Put(beam->SetSecondaryOffset_UseOnlyToConvert(y));
    }
    Put(group->SetSoundPath(path));
  }
}

void CVQDUTViewClass::ConvertHXTIFFFrom0x3FTo0x40(IHXTIFF50* document) {
  if (!document) _com_issue_error(E_POINTER);
  IHXTIFF50Ptr root(document);
  const ULONG groups = root->GetSetupGroupValue()->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = root->GetGroupUTPointerValue(g);
    if (!group) {
      ShowFatalError(kSource, __LINE__, nullptr);
      continue;
    }
    const double shift = group->GetWedgeValue(0)->GetProbeSecondaryOffset_UseOnlyToConvertValue();
    const double baseX = group->GetInterfaceScanOffsetValue();
    const double baseY = group->GetInterfaceIndexOffsetValue();
    const double skew = TenthsOfDegree(group->GetInterfaceSkewAngleValue());
    double probeX = 0, probeY = 0;
    ConvertPatchPositionToProbePosition(0, 0, baseX, baseY, skew, probeX, probeY);
    double patchX = 0, patchY = 0;
    ConvertProbePositionToPatchPosition(probeX, probeY - shift, baseX, baseY, skew, patchX, patchY);
    Put(group->SetInterfaceScanOffset(patchX));
    Put(group->SetInterfaceIndexOffset(patchY));
  }
}

void CVQDUTViewClass::UpgradeOldSetup(IHXTIFF50* document, unsigned long version) {
  if (version < 10) ConvertHXTIFFFrom0x09To0x0A(document);
  if (version < 0x40) ConvertHXTIFFFrom0x3FTo0x40(document);
}
