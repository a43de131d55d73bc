/*
 * Turns an error code into a thrown _com_error by finding its text in the table, reporting that
 * text as COM error information and attaching the resulting object to the exception.
 */
#include "Application/Signalworks/SignalworksErrors.h"

#include <string>

#include "Platform/Com/ComError.h"
#include "Platform/Com/ErrorInfo.h"
#include "Platform/Kernel/FormatMessage.h"
#include "Platform/Kernel/MessageTable.h"

namespace signalworks {
namespace {

const platform::MessageTableEntry kMessages[] = {
    {static_cast<DWORD>(kInvalidGateDataSize), u"Invalid gate data size.%0"},
    {static_cast<DWORD>(kInvalidGateQuantity), u"Invalid gate quantity.%0"},
    {static_cast<DWORD>(kInvalidPatchDimension), u"Invalid patch dimension.%0"},
    {static_cast<DWORD>(kInvalidPatchIndex), u"Invalid patch index.%0"},
    {static_cast<DWORD>(kInvalidDataType), u"Invalid data type.%0"},
    {static_cast<DWORD>(kHdataLimitReached), u"HDATA limit reached.%0"},
    {static_cast<DWORD>(kInvalidHdata), u"Invalid HDATA.%0"},
    {static_cast<DWORD>(kInvalidByteQuantity), u"Invalid BYTE quantity.%0"},
};
const platform::ModuleMessageTable s_messages(kMessages);

}  // namespace

void RaiseError(HRESULT hr) {
  std::u16string text;
  // A code without a table row leaves the text empty and is thrown without error information. The
  // closing %0 in each row ends the message without a line break.
  for (const platform::MessageTableEntry& entry : kMessages) {
    if (entry.id == static_cast<DWORD>(hr)) platform::FormatInserts(text, entry.text, platform::InsertArgs::None());
  }
  IErrorInfo* info = nullptr;
  if (!text.empty()) {
    platform::ReportError(u"Signalworks", text.c_str(), GUID_NULL, hr);
    // GetErrorInfo answers S_FALSE, a success code, when there is no object, hence the comparison
    // with S_OK.
    if (GetErrorInfo(0, &info) != S_OK) info = nullptr;
  }
  throw _com_error(hr, info);
}

}  // namespace signalworks
