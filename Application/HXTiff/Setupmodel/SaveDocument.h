// Saving a document as the programs save it: a new root in file-save mode receives a copy of the
// live document and writes it under a name beside the file it replaces; the previous file gives
// way only when the new one is complete. A save that fails at any step leaves it as it was.
#pragma once

#include "Hxtiff.h"

namespace hxtiff {

struct SaveRequest {
  LPCWSTR fileName = nullptr;
  ULONG version = 0;
  E_HXTIFF_FILE_TYPE fileType = E_HXTIFF_FILE_TYPE_UT;
  ULONG dataSize = 0;      // the acquired data of a data file; 0 for a setup
  LONG networkSaving = 0;  // 1 when the file goes to the network share
  void* mainWnd = nullptr;
  // For a data file: writes the acquired data into the new file and records their offsets in its
  // data group (GetDataGroup of the new root). A failure abandons the save.
  HRESULT (*writeData)(IHXTIFF50* saved, void* context) = nullptr;
  void* context = nullptr;
};

inline HRESULT SaveDocument(IHXTIFF50* document, const SaveRequest& request) {
  if (!document || !request.fileName) return E_POINTER;
  IHXTIFF50Ptr saved;
  HRESULT hr = saved.CreateInstance(CLSID_HXTIFF50);
  if (FAILED(hr)) return hr;
  auto fail = [&](HRESULT failure) {
    saved->CloseFile(0);  // the unfinished file goes, the previous one stays
    return failure;
  };
  if (FAILED(hr = saved->InitHXTIFF(request.version, E_HXTIFF_MODE_FILE_SAVE, request.fileType,
                                    E_DONT_NOTIFY_ON_MODIFICATION, 0, request.networkSaving)) ||
      FAILED(hr = saved->SetMainWnd(request.mainWnd)))
    return hr;
  ULONG names = 0, values = 0, tables = 0;
  if (FAILED(hr = document->GetSize(&names, &values, &tables, 1))) return hr;
  IHXTGroupPtr group(saved);
  IFile* file = nullptr;
  if (!group) return E_NOINTERFACE;
  if (FAILED(hr = group->GetIFile(&file))) return hr;
  hr = file->SetCalculedSize(names, values, tables);
  file->Release();
  if (FAILED(hr)) return hr;
  if (FAILED(hr = saved->CreateFile(_bstr_t(request.fileName), request.dataSize))) return fail(hr);
  if (FAILED(hr = saved->CreateStandardTree())) return fail(hr);
  if (FAILED(hr = document->Transfert(saved, 0))) return fail(hr);
  // No block offset of the live document may survive into the new file: its blocks are not there.
  IData* data = nullptr;
  if (FAILED(hr = saved->GetDataGroup(&data)) || !data) return fail(FAILED(hr) ? hr : E_POINTER);
  if (FAILED(hr = data->SetAScanPrimaryData(0)) || FAILED(hr = data->SetCScanPrimaryData(0)) ||
      FAILED(hr = data->SetAScanSynchroData(0)) || FAILED(hr = data->SetECTPrimaryData(0))) {
    data->Release();
    return fail(hr);
  }
  data->Release();
  if (request.writeData && FAILED(hr = request.writeData(saved, request.context))) return fail(hr);
  hr = saved->CloseFile(1);
  return FAILED(hr) ? fail(hr) : S_OK;
}

}  // namespace hxtiff
