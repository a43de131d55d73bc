// The codes of the DSP's display commands and requests, as the host sends them and the DSP
// program answers them: one definition for both ends of the mailbox.
#pragma once

#include <cstdint>

namespace dspcode {

// Commands.
constexpr uint32_t kViewPortDefine = 0x101;
constexpr uint32_t kViewPortRemove = 0x102;
constexpr uint32_t kPaletteDefine = 0x103;
constexpr uint32_t kViewPortCalibrate = 0x104;
constexpr uint32_t kAScanDefine = 0x201;
constexpr uint32_t kSScanDefine = 0x202;
constexpr uint32_t kScanRemove = 0x203;
constexpr uint32_t kLawDefine = 0x204;
constexpr uint32_t kDefineComplete = 0x205;
constexpr uint32_t kBScanDefine = 0x206;
constexpr uint32_t kAScanReferenceAcquire = 0x207;
constexpr uint32_t kSScanZoom = 0x208;
constexpr uint32_t kAScanReferenceDisplay = 0x209;
constexpr uint32_t kBScanUtAxisZoom = 0x20A;
constexpr uint32_t kBScanScanAxisZoom = 0x20B;
constexpr uint32_t kAScanUtAxisZoom = 0x20C;
constexpr uint32_t kAScanAmplitudeZoom = 0x20D;
constexpr uint32_t kDisplayErase = 0x301;
constexpr uint32_t kVipHeight = 0x302;
constexpr uint32_t kClearAllScans = 0x303;

// Requests.
constexpr uint32_t kRequestSScanDimension = 0x1001;
constexpr uint32_t kRequestSScanCursors = 0x1002;
constexpr uint32_t kRequestViewPortImage = 0x1004;
constexpr uint32_t kRequestBScanPosition = 0x1005;
constexpr uint32_t kRequestAScanEnvelope = 0x1006;
constexpr uint32_t kRequestViewPortQuantity = 0x1009;

}  // namespace dspcode
