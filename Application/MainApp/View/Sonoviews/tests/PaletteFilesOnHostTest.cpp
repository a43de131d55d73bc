// A palette file chosen in the file manager, worked by its keys, becomes the colours of the palette
// the current group shows: a short text palette, a whole XML one with a special colour, and a file
// that is no palette at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Filedesk/CFiledeskBase.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/ScriptedView.h"
#include "Platform/Window/InputInjection.h"

namespace sonoviewstest {
namespace {

class PaletteFilesOnHost : public MainViewOnHost<CScriptedView<CPAMainView>, Module::PhasedArray> {
 protected:
  using Step = CScriptedView<CPAMainView>::Step;
  // The file manager opens on the palette named as the default one: Enter opens it.
  void OpenTheDefaultPalette() {
    view->step = 0;
    view->script = {[this](HWND) { driver->Advance(CFiledeskBase::kActivationDelay); },
                    [](HWND) {
                      platform::InjectKey(VK_RETURN, true);
                      platform::InjectKey(VK_RETURN, false);
                    }};
    view->OnLoadPaletteFile();
    driver->PumpUntilIdle();
    EXPECT_EQ(view->step, view->script.size()) << "the whole script ran";
  }
  void WriteDefaultPalette(const std::string& text) {
    auto* storage = dynamic_cast<CStorageInformation*>(view->GetStorageInformation());
    ASSERT_NE(storage, nullptr);
    const CString path = storage->GetUserPalettePath(CStorageInformation::eCurrentStorageDevice) +
                         storage->GetPaletteDefaultFilename();
    HANDLE file = ::CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    ::CloseHandle(file);
  }
  IPalettePtr ShownPalette() {
    IGroupBasePtr base = document->GetGroupUTPointerValue(0)->GetGroupBaseGroupValue();
    IInfoPalettePtr info = base->GetInfoPaletteValue(base->GetCurrentPaletteValue());
    return document->GetDisplayGroupValue()->GetPaletteValue(info->GetPaletteIndexValue());
  }
  std::vector<ULONG> Colors() {
    std::vector<ULONG> colors(256);
    EXPECT_EQ(ShownPalette()->GetPaletteColorArray(colors.data()), S_OK);
    return colors;
  }
  std::vector<BYTE> Special() {
    ULONG size = 0;
    EXPECT_EQ(ShownPalette()->GetSpecialColorTableSize(&size), S_OK);
    std::vector<BYTE> table(size);
    if (size > 0) {
      EXPECT_EQ(ShownPalette()->GetSpecialColorTable(table.data()), S_OK);
    }
    return table;
  }
};

// A colour word of the setup: red in the low byte.
constexpr ULONG Word(BYTE r, BYTE g, BYTE b) { return r | g << 8 | b << 16; }

std::string GreyRampXml() {
  std::string xml = "<?xml version='1.0'?>\r\n<Palette>\r\n<Version>2.0</Version>\r\n<SpecialColors>\r\n"
                    "<Color R=\"255\" G=\"0\" B=\"0\" F=\"0\"/>\r\n</SpecialColors>\r\n<MainColors>\r\n";
  for (int i = 0; i < 256; ++i) {
    const std::string v = std::to_string(i);
    xml += "<Color R=\"" + v + "\" G=\"" + v + "\" B=\"" + v + "\" F=\"0\"/>\r\n";
  }
  return xml + "</MainColors>\r\n</Palette>\r\n";
}

TEST_F(PaletteFilesOnHost, APaletteFileBecomesTheColoursOfTheShownPalette) {
  const std::vector<ULONG> before = Colors();
  const std::vector<BYTE> specialBefore = Special();

  // Three colours of a text palette replace the first three only.
  ASSERT_NO_FATAL_FAILURE(WriteDefaultPalette("255,0,0,0\r\n0,255,0,0\r\n0,0,255,0\r\n"));
  ASSERT_NO_FATAL_FAILURE(OpenTheDefaultPalette());
  std::vector<ULONG> colors = Colors();
  EXPECT_EQ(colors[0], Word(255, 0, 0));
  EXPECT_EQ(colors[1], Word(0, 255, 0));
  EXPECT_EQ(colors[2], Word(0, 0, 255));
  EXPECT_EQ(std::vector<ULONG>(colors.begin() + 3, colors.end()), std::vector<ULONG>(before.begin() + 3, before.end()));
  EXPECT_EQ(Special(), specialBefore) << "a text palette has no special colours";
  EXPECT_TRUE(view->messages.empty());

  // A whole XML palette: a grey ramp and one special red; the S-scan draws its data in greys and
  // the ground outside its sector in the special red.
  ASSERT_NO_FATAL_FAILURE(WriteDefaultPalette(GreyRampXml()));
  ASSERT_NO_FATAL_FAILURE(OpenTheDefaultPalette());
  colors = Colors();
  for (ULONG i = 0; i < 256; ++i) EXPECT_EQ(colors[i], Word(BYTE(i), BYTE(i), BYTE(i))) << "colour " << i;
  EXPECT_EQ(Special(), (std::vector<BYTE>{255, 0, 0, 0}));
  EXPECT_TRUE(view->messages.empty());
  ASSERT_EQ(run->engine.Pause(), 1);
  ExpectGolden(RECT{340, 81, 800, 521}, "pa-palette-file-grey-ramp.png");
  run->engine.Resume();

  // A file that holds no colour changes nothing, and says so.
  ASSERT_NO_FATAL_FAILURE(WriteDefaultPalette("no colours here\r\n"));
  ASSERT_NO_FATAL_FAILURE(OpenTheDefaultPalette());
  EXPECT_EQ(Colors(), colors);
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->messages[0])),
            u"The palette file cannot be read: its colours are left as they were.");
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

}  // namespace
}  // namespace sonoviewstest
