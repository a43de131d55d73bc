/*
 * Edits the setup document's encoder, axes and scan range first, then sends the mechanical group
 * over the link, so the board receives the finished values. A COM failure on the way ends in
 * false.
 */
#include "Application/Livescan/tests/LineScanSetup.h"

#include "Hxtiff.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace livescantest {
namespace {

void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

bool ScanAlongEncoder(IHXTIFF50* document, CUTDrvLink& link, const LineScan& line) {
  try {
    IMechanicalPtr mechanical = IHXTIFF50Ptr(document)->GetSetupGroupValue()->GetMechanicalGroupValue();
    while (mechanical->GetEncoderQtyValue() < 1) mechanical->AddEncoderValue();
    Put(mechanical->GetEncoderValue(0)->SetResolution(line.countsPerMm));
    IPatchPtr patch = mechanical->GetPatchValue(0);
    Put(patch->GetAxisValue(0)->SetPositioning(eAxisPositioning_Encoder1));
    Put(patch->GetAxisValue(1)->SetPositioning(eAxisPositioning_Off));
    Put(patch->SetScanStart(0));
    // The end is cells times cell size: 300 cells of 0.25 mm give 75 mm.
    Put(patch->SetScanEnd(static_cast<double>(line.cells) * line.cellMm));
    Put(patch->SetScanIncrement(line.cellMm));
    // The pace now comes from the encoder: the board must take it.
    bool accepted = false;
    // A call that returns S_OK can still leave the flag false, so both are required.
    return link.SetEncoder(mechanical, accepted) == S_OK && accepted;
  } catch (const _com_error&) {
    return false;
  }
}

}  // namespace livescantest
