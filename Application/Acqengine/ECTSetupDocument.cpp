// Reads the eddy-current setup of a live document into the engine's figures, writes the patch
// the engine fitted back, and serves the document's data group as the engine's data file.
#include "Application/Acqengine/ECTSetupDocument.h"

#include <utility>

#include "Application/Acqengine/PatchBounds.h"
#include "Hxtiff.h"
#include "Platform/Kernel/CStreams.h"

namespace acq {

static_assert(Data_ECT_PRIMARY_DATA == kTagEctPrimaryData, "the engine records its block under the data group's tag");

namespace {

IPatchPtr PatchOf(IHXTIFF50* document) {
  ISetupPtr setup = document->GetSetupGroupValue();
  if (!setup) _com_issue_error(E_POINTER);
  IMechanicalPtr mechanical = setup->GetMechanicalGroupValue();
  if (!mechanical) _com_issue_error(E_POINTER);
  IPatchPtr patch = mechanical->GetPatchValue(0);
  if (!patch) _com_issue_error(E_POINTER);
  return patch;
}

EctSector ReadSector(IProbeECTSector* group) {
  EctSector sector;
  sector.active = group->GetActiveValue() != 0;
  sector.signalType = static_cast<int>(group->GetTypeOfSignalValue());
  sector.sectorId = group->GetSectorIDValue();
  const ULONG filters = group->GetECTFilterQtyValue();
  for (ULONG f = 0; f < 2 && f < filters; ++f) {
    IECTFilterPtr filter = group->GetECTFilterValue(f);
    if (!filter) _com_issue_error(E_POINTER);
    sector.filterTypes[f] = static_cast<int>(filter->GetFilterTypeValue());
  }
  const ULONG elements = group->GetProbeECTElementQtyValue();
  sector.elements.reserve(elements);
  for (ULONG e = 0; e < elements; ++e) {
    IProbeECTElementPtr element = group->GetProbeECTElementValue(e);
    if (!element) _com_issue_error(E_POINTER);
    EctElement read;
    read.geoId = element->GetGeoIDValue();
    read.active = element->GetActiveValue() != 0;
    read.scanPosition = element->GetScanPositionValue();
    read.indexPosition = element->GetIndexPositionValue();
    sector.elements.push_back(read);
  }
  return sector;
}

}  // namespace

const char16_t* ReadEctSetupFigures(IHXTIFF50* document, EctSetupFigures& out) {
  if (!document) return u"There is no setup.";
  EctSetupFigures read;
  try {
    ISetupPtr setup = document->GetSetupGroupValue();
    if (!setup) _com_issue_error(E_POINTER);
    ISetupECTPtr eddyCurrent = setup->GetSetupECTValue(0);
    if (!eddyCurrent) return u"The setup has no eddy-current part.";
    IProbeECTPtr probe = eddyCurrent->GetProbeECTGroupValue();
    if (!probe) _com_issue_error(E_POINTER);
    const ULONG sectors = probe->GetProbeECTSectorQtyValue();
    for (ULONG s = 0; s < sectors; ++s) {
      IProbeECTSectorPtr group = probe->GetProbeECTSectorValue(s);
      if (!group) _com_issue_error(E_POINTER);
      read.probe.sectors.push_back(ReadSector(group));
    }

    IMechanicalPtr mechanical = setup->GetMechanicalGroupValue();
    if (!mechanical) _com_issue_error(E_POINTER);
    IPatchPtr patch = PatchOf(document);
    EctPatch& p = read.patch;
    ReadPatchBounds(patch, p);
    IAxisPtr scanAxis = patch->GetAxisValue(0);
    IAxisPtr indexAxis = patch->GetAxisValue(1);
    if (!scanAxis || !indexAxis) _com_issue_error(E_POINTER);
    read.axes.scanPositioning = scanAxis->GetPositioningValue();
    read.axes.indexPositioning = indexAxis->GetPositioningValue();
    read.axes.scanRatio = static_cast<double>(scanAxis->GetRatioValue());
    read.axes.inspectionType = patch->GetInspectionTypeValue();
    const ULONG encoders = mechanical->GetEncoderQtyValue();
    for (ULONG e = 0; e < 2; ++e) {
      // A missing encoder has no resolution: the engine refuses a patch that uses it.
      read.axes.encoderResolution[e] = e < encoders ? mechanical->GetEncoderValue(e)->GetResolutionValue() : 0.0;
    }
  } catch (...) {
    return u"The setup could not be read.";
  }
  out = std::move(read);
  return nullptr;
}

bool WriteEctPatch(IHXTIFF50* document, const EctPatch& patch) {
  if (!document) return false;
  try {
    IPatchPtr target = PatchOf(document);
    return SUCCEEDED(target->SetIndexIncrement(patch.indexIncrement)) && SUCCEEDED(target->SetIndexEnd(patch.indexEnd));
  } catch (...) {
    return false;
  }
}

namespace {

// The data group, its file and its node; false when the document has none of them.
bool DataGroupOf(IHXTIFF50* document, IFilePtr& file, HXTIFF_NODE_PTR& node) {
  if (!document) return false;
  try {
    IDataPtr data = document->GetDataGroupValue();
    IHXTGroupPtr group(data);
    if (!group) return false;
    file = group->GetIFileValue();
    node = group->GethGroupValue();
    return file != nullptr;
  } catch (...) {
    return false;
  }
}

// A value of the data group; 0 when the document has none.
template <typename Read>
unsigned long DataValue(IHXTIFF50* document, Read read) {
  if (!document) return 0;
  try {
    IDataPtr data = document->GetDataGroupValue();
    return data ? read(static_cast<IData*>(data)) : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

EctDocumentDataFile::EctDocumentDataFile(IHXTIFF50* document, const char16_t* readPath)
    : m_document(document), m_readPath(readPath ? readPath : u""), m_reading(readPath != nullptr) {}

EctDocumentDataFile::~EctDocumentDataFile() {
  if (m_ownStream) std::fclose(m_ownStream);
}

bool EctDocumentDataFile::Allocate(unsigned long size, unsigned long* position) {
  IFilePtr file;
  HXTIFF_NODE_PTR node = nullptr;
  if (m_reading || !position || size > 0xFFFFFFFFul || !DataGroupOf(m_document, file, node)) return false;
  ULONG offset = 0;
  if (FAILED(file->Allocate(node, static_cast<ULONG>(size), &offset))) return false;
  *position = offset;
  return true;
}

FILE* EctDocumentDataFile::Stream() {
  if (m_reading) {
    if (!m_ownStream && !m_readPath.empty()) m_ownStream = _wfopen(m_readPath.c_str(), u"rb");
    return m_ownStream;
  }
  IFilePtr file;
  HXTIFF_NODE_PTR node = nullptr;
  void* stream = nullptr;
  if (!DataGroupOf(m_document, file, node) || FAILED(file->GetFile(&stream))) return nullptr;
  return static_cast<FILE*>(stream);
}

BYTE* EctDocumentDataFile::View() {
  IFilePtr file;
  HXTIFF_NODE_PTR node = nullptr;
  BYTE* view = nullptr;
  if (m_reading || !DataGroupOf(m_document, file, node) || FAILED(file->GetFileView(&view))) return nullptr;
  return view;
}

bool EctDocumentDataFile::ReplaceItemValue(unsigned short tag, unsigned long value) {
  IFilePtr file;
  HXTIFF_NODE_PTR node = nullptr;
  if (m_reading || value > 0xFFFFFFFFul || !DataGroupOf(m_document, file, node)) return false;
  ULONG item = static_cast<ULONG>(value);
  return SUCCEEDED(file->ReplaceItemValue(node, tag, hxt_TYPE_ULONG, sizeof item, 1, reinterpret_cast<BYTE*>(&item)));
}

unsigned long EctDocumentDataFile::ItemValue(unsigned short tag) {
  if (tag != kTagEctPrimaryData) return 0;
  return DataValue(m_document, [](IData* data) { return static_cast<unsigned long>(data->GetECTPrimaryDataValue()); });
}

POINT EctDocumentDataFile::LastAcquiredPosition() {
  const unsigned long x =
      DataValue(m_document, [](IData* data) { return static_cast<unsigned long>(data->GetLastXACQPositionValue()); });
  const unsigned long y =
      DataValue(m_document, [](IData* data) { return static_cast<unsigned long>(data->GetLastYACQPositionValue()); });
  return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

unsigned long EctDocumentDataFile::AcquisitionQuantity() {
  return DataValue(m_document, [](IData* data) { return static_cast<unsigned long>(data->GetAcquisitionQtyValue()); });
}

}  // namespace acq
