// Printing the shown page. The board has no printer: the platform answers no device context for
// it, and the user is told so.
#include <cstring>

#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Application/Control/Pageviewer/PageviewerResources.h"
#include "Application/Control/Pageviewer/PrinterSettings.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Platform/Registry/Registry.h"

namespace pageviewer {

namespace {

// This name is the default printer value, the last part of the DEVMODE key, the device name given
// to CreateDC and the name inside the record. PrinterDevMode copies it there without a length
// check, so it must fit the record's device name field.
const CString kPrinterName = u"PCL Inkjet";
const CString kPrintersKey = u"Printers";
const CString kPortsKey = u"Printers\\Ports";
// The registry form of the port carries a colon; the CreateDC call in Print takes the same port
// without it.
const CString kPort = u"LPT1:";
const CString kSystemKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\System";
const CString kPageSetupKey = u"Software\\Microsoft\\Internet Explorer\\PageSetup";

// Each bit announces one field that PrinterDevMode fills in, 0x0D03 together. A setting added
// there needs its bit here as well, since a driver goes by these bits.
constexpr DWORD kFields = 0x0001 | 0x0002 | 0x0100 | 0x0400 | 0x0800;  // orientation, paper, copies, quality, colour
constexpr short kPortrait = 1;
// Negative print qualities are device-independent levels, while positive ones are dots per inch.
// Cast to WORD, -4 is stored as 0xFFFC.
constexpr short kHighQuality = -4;
constexpr short kColour = 2;

// Low byte first: 0x0400 is stored as 00 04. The offset is not checked, so both bytes must lie
// within the record.
void PutWord(DevMode& record, size_t offset, WORD value) {
  record[offset] = static_cast<BYTE>(value);
  record[offset + 1] = static_cast<BYTE>(value >> 8);
}

void PutDword(DevMode& record, size_t offset, DWORD value) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

short PaperCode(DWORD paperSize) {
  switch (paperSize) {
    case 1: return 5;   // legal
    case 2: return 9;   // A4
    case 3: return 12;  // B4
    default: return 1;  // letter
  }
}

// The buffer is one byte longer than a record, so a longer stored value fails on its length or on
// the query itself and cannot match by its beginning. A missing key, a missing value or another
// type also answers false, which makes the caller write.
bool SameBinary(HKEY root, const CString& key, const CString& name, const BYTE* data, DWORD size) {
  HKEY opened = nullptr;
  if (RegOpenKeyEx(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  BYTE stored[kDevModeSize + 1] = {};
  DWORD length = sizeof(stored);
  DWORD type = 0;
  const bool same = RegQueryValueEx(opened, name, nullptr, &type, stored, &length) == ERROR_SUCCESS &&
                    type == REG_BINARY && length == size && std::memcmp(stored, data, size) == 0;
  RegCloseKey(opened);
  return same;
}

// The ports key holds the one port and nothing else.
bool PortsAsWanted() {
  HKEY opened = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kPortsKey, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  DWORD subKeys = 0;
  DWORD values = 0;
  const bool counted = RegQueryInfoKey(opened, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                                       nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  // The length is in bytes: 16 characters are 32 bytes, and "LPT1:" with its terminator needs 12.
  // A longer value fails the query and so counts as a wrong port.
  WCHAR port[16] = {};
  DWORD length = sizeof(port);
  DWORD type = 0;
  const bool named = RegQueryValueEx(opened, u"Port1", nullptr, &type, reinterpret_cast<BYTE*>(port), &length) ==
                         ERROR_SUCCESS &&
                     type == REG_SZ && CString(port) == kPort;
  RegCloseKey(opened);
  // The counts matter as much as the name: with a correct Port1 beside a second value, the answer
  // is still false and the key is rebuilt.
  return counted && subKeys == 0 && values == 1 && named;
}

}  // namespace

// The record starts zeroed, which ends the device name and gives unset fields the same bytes in
// every call. SameBinary compares the whole record, so a stray byte would cause a write each time.
DevMode PrinterDevMode(DWORD paperSize) {
  DevMode record{};
  for (int i = 0; i < kPrinterName.GetLength(); ++i) PutWord(record, kDmDeviceName + 2 * i, kPrinterName[i]);
  PutWord(record, kDmSpecVersion, 0x400);
  PutWord(record, kDmDriverVersion, 0x100);
  PutWord(record, kDmSize, static_cast<WORD>(kDevModeSize));
  PutWord(record, kDmDriverExtra, 0);
  PutDword(record, kDmFields, kFields);
  PutWord(record, kDmOrientation, kPortrait);
  PutWord(record, kDmPaperSize, static_cast<WORD>(PaperCode(paperSize)));
  PutWord(record, kDmCopies, 1);
  PutWord(record, kDmPrintQuality, static_cast<WORD>(kHighQuality));
  PutWord(record, kDmColor, kColour);
  return record;
}

// The cases follow the same setting as PaperCode but are grouped differently: 0 and 1 share
// margins though their paper codes differ, and a number above 3 has the paper code of 0 but the
// fallback margins.
PrintMargins MarginsFor(DWORD paperSize) {
  switch (paperSize) {
    case 0:
    case 1: return {630, 750};
    case 2: return {520, 750};
    case 3: return {1000, 750};
    default: return {650, 750};
  }
}

// Each of the three settings is compared first and written only when it differs. The write stands
// left of "&& ok", so an earlier failure does not keep the later ones from being tried, yet still
// makes the result false.
bool EnsurePrinterConfiguration(const DevMode& devMode) {
  // Looking must not create what is missing.
  CWindowsRegistry reader;
  reader.EnableEntryCreation(FALSE);
  CWindowsRegistry registry;
  bool ok = true;
  if (reader.Read(HKEY_LOCAL_MACHINE, kPrintersKey, u"DefaultPrinter", CString()) != kPrinterName) {
    ok = registry.Write(HKEY_LOCAL_MACHINE, kPrintersKey, u"DefaultPrinter", kPrinterName) && ok;
  }
  if (!PortsAsWanted()) {
    // Writing Port1 alone would leave extra values or subkeys in place, and PortsAsWanted would
    // refuse the key again. The key is therefore emptied by deleting it first.
    registry.DeleteKey(HKEY_LOCAL_MACHINE, kPortsKey);
    ok = registry.Write(HKEY_LOCAL_MACHINE, kPortsKey, u"Port1", kPort) && ok;
  }
  const CString devModeKey = kPrintersKey + u"\\" + kPrinterName;
  if (!SameBinary(HKEY_LOCAL_MACHINE, devModeKey, u"DEVMODE", devMode.data(), kDevModeSize)) {
    const DWORD size = kDevModeSize;
    ok = registry.Write(HKEY_LOCAL_MACHINE, devModeKey, u"DEVMODE", devMode.data(), size) && ok;
  }
  return ok;
}

}  // namespace pageviewer

// The printer settings are put in order before the device context is asked for, and the same
// record goes to both. Both outcomes run on to WaitDone, which ends the wait box opened at the
// top; an early return would leave it open.
void CPageviewerControl::Print() {
  AFX_MODULE_STATE* module = AfxGetStaticModuleState();
  Wrapper()->WaitDlg(module, eWT_PRINTING, 0);
  CWindowsRegistry registry;
  const DWORD paperSize = registry.Read(HKEY_LOCAL_MACHINE, pageviewer::kSystemKey, u"PaperSize", DWORD{0});
  const pageviewer::DevMode devMode = pageviewer::PrinterDevMode(paperSize);
  pageviewer::EnsurePrinterConfiguration(devMode);
  HDC printer = CreateDC(u"PCL", pageviewer::kPrinterName, u"LPT1", devMode.data());
  if (!printer) {
    Wrapper()->MessageFormatDlg(module, eMT_OK, IDS_NO_PRINTER);
  } else {
    // The platform's printer stack ends at its device context: there is no page-setup dialog or
    // print command of the browser to hand the page to. The margins are kept for the next one.
    const pageviewer::PrintMargins margins = pageviewer::MarginsFor(paperSize);
    registry.Write(HKEY_CURRENT_USER, pageviewer::kPageSetupKey, u"margin_left", static_cast<DWORD>(margins.leftRight));
    registry.Write(HKEY_CURRENT_USER, pageviewer::kPageSetupKey, u"margin_right", static_cast<DWORD>(margins.leftRight));
    DeleteDC(printer);
  }
  Wrapper()->WaitDone();
}
