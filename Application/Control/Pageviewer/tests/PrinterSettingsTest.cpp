// What a print hands the printer stack, against records and keys written out by hand, and the
// configuration left alone when it is already right.
#include "Application/Control/Pageviewer/PrinterSettings.h"

#include <gtest/gtest.h>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"

namespace {

using pageviewer::DevMode;

// The record for one paper code, byte by byte.
DevMode Expected(BYTE paper) {
  DevMode record{};
  const char name[] = "PCL Inkjet";
  for (size_t i = 0; name[i]; ++i) record[2 * i] = static_cast<BYTE>(name[i]);
  record[64] = 0x00, record[65] = 0x04;  // dmSpecVersion 0x400
  record[66] = 0x00, record[67] = 0x01;  // driver version 0x100
  record[68] = 192, record[69] = 0;      // size
  record[72] = 0x03, record[73] = 0x0D;  // fields 0xD03
  record[76] = 1;                        // portrait
  record[78] = paper;
  record[86] = 1;                            // one copy
  record[90] = 0xFC, record[91] = 0xFF;      // high quality, -4
  record[92] = 2;                            // colour
  return record;
}

TEST(PrinterSettingsTest, TheRecordAndMarginsFollowThePaperSize) {
  const struct {
    DWORD setting;
    BYTE paper;
    int margin;
  } cases[] = {{0, 1, 630}, {1, 5, 630}, {2, 9, 520}, {3, 12, 1000}, {4, 1, 650}, {77, 1, 650}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(pageviewer::PrinterDevMode(c.setting), Expected(c.paper));
    EXPECT_EQ(pageviewer::MarginsFor(c.setting).leftRight, c.margin);
    EXPECT_EQ(pageviewer::MarginsFor(c.setting).topBottom, 750);
  }
}

TEST(PrinterSettingsTest, TheConfigurationIsWrittenOnceAndStaleEntriesGo) {
  platform::TemporaryRoot root;
  CWindowsRegistry registry;
  // A port list from elsewhere, with a second port.
  registry.Write(HKEY_LOCAL_MACHINE, u"Printers\\Ports", u"Port1", CString(u"COM1:"));
  registry.Write(HKEY_LOCAL_MACHINE, u"Printers\\Ports", u"Port2", CString(u"LPT2:"));
  const DevMode a4 = pageviewer::PrinterDevMode(2);
  ASSERT_TRUE(pageviewer::EnsurePrinterConfiguration(a4));

  EXPECT_EQ(registry.Read(HKEY_LOCAL_MACHINE, u"Printers", u"DefaultPrinter", CString()), CString(u"PCL Inkjet"));
  EXPECT_EQ(registry.Read(HKEY_LOCAL_MACHINE, u"Printers\\Ports", u"Port1", CString()), CString(u"LPT1:"));
  HKEY ports = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Printers\\Ports", 0, KEY_READ, &ports), ERROR_SUCCESS);
  DWORD values = 0;
  RegQueryInfoKey(ports, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                  nullptr);
  RegCloseKey(ports);
  EXPECT_EQ(values, 1u) << "only the one port stays";
  BYTE stored[200] = {};
  DWORD size = sizeof(stored);
  DWORD type = 0;
  HKEY printer = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Printers\\PCL Inkjet", 0, KEY_READ, &printer), ERROR_SUCCESS);
  ASSERT_EQ(RegQueryValueEx(printer, u"DEVMODE", nullptr, &type, stored, &size), ERROR_SUCCESS);
  RegCloseKey(printer);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(size, 192u);
  EXPECT_TRUE(std::equal(a4.begin(), a4.end(), stored));

  // Once right, the next print writes nothing. Keys enumerate in creation order: a port list
  // deleted and written again would come after the printer's key.
  ASSERT_TRUE(pageviewer::EnsurePrinterConfiguration(a4));
  HKEY printers = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Printers", 0, KEY_READ, &printers), ERROR_SUCCESS);
  WCHAR first[64] = {};
  DWORD length = 64;
  ASSERT_EQ(RegEnumKeyEx(printers, 0, first, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(printers);
  EXPECT_EQ(CString(first), CString(u"Ports"));
  // A record for other paper replaces the stored one.
  ASSERT_TRUE(pageviewer::EnsurePrinterConfiguration(pageviewer::PrinterDevMode(0)));
  size = sizeof(stored);
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Printers\\PCL Inkjet", 0, KEY_READ, &printer), ERROR_SUCCESS);
  ASSERT_EQ(RegQueryValueEx(printer, u"DEVMODE", nullptr, &type, stored, &size), ERROR_SUCCESS);
  RegCloseKey(printer);
  EXPECT_EQ(stored[78], 1) << "letter";
}

}  // namespace
