// The library's message table: every failure of the data processors is raised as a _com_error
// carrying one of these codes and its text.
#pragma once

#include "Platform/Kernel/WinTypes.h"

namespace signalworks {

constexpr HRESULT kInvalidGateDataSize = static_cast<HRESULT>(0xC0043000);
constexpr HRESULT kInvalidGateQuantity = static_cast<HRESULT>(0xC0043001);
constexpr HRESULT kInvalidPatchDimension = static_cast<HRESULT>(0xC0043002);
constexpr HRESULT kInvalidPatchIndex = static_cast<HRESULT>(0xC0043003);
constexpr HRESULT kInvalidDataType = static_cast<HRESULT>(0xC0043004);
constexpr HRESULT kHdataLimitReached = static_cast<HRESULT>(0xC0043005);
constexpr HRESULT kInvalidHdata = static_cast<HRESULT>(0xC0043006);
constexpr HRESULT kInvalidByteQuantity = static_cast<HRESULT>(0xC0043007);

// Raises `hr` as a _com_error whose error information holds the table's text.
[[noreturn]] void RaiseError(HRESULT hr);

}  // namespace signalworks
