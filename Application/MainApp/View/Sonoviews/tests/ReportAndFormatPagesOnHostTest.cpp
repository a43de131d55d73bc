// The File menu's Report and Format pages of the phased-array view on the device host, by the
// front-panel keys: the template set, the name and the paper of the report, and what it includes,
// each checked in the setup, the registry and the report built afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Kernel/CStreams.h"

namespace sonoviewstest {
namespace {

constexpr const char16_t* kSystemKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\System";

// The library's texts of the filename checks, shown in an OK box, kept by id.
class CReportPagesView : public CPAMainView {
 public:
  std::vector<UINT> saveMessages;
  void ShowSaveMessage(UINT id) override { saveMessages.push_back(id); }
};

using ReportPagesViewOnHost = MainViewOnHost<CReportPagesView, Module::PhasedArray>;

class ReportAndFormatPagesOnHost : public ReportPagesViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportPagesViewOnHost::SetUp());
    instrument->SetHxtiffFileVersion();
    storage = view->GetStorageInformation();
    ASSERT_TRUE(storage);
    ASSERT_EQ(instrument->GetInspectionFile()->GetGeneralInformationGroupValue()->SetDeviceModelName(
                  _bstr_t(u"TSVR-M-PA16128")),
              S_OK);
  }
  IUTPackagePtr Package() { return instrument->GetInspectionFile()->GetUTPackagePointerValue(); }
  IReportPrintSetupPtr PrintSetup() {
    return instrument->GetInspectionFile()->GetApplicationGroupValue()->GetTessivorGroupValue()->GetReportPrintSetupGroupValue();
  }
  static std::string Utf8(const CString& text) { return platform::ToUtf8(static_cast<LPCTSTR>(text)); }
  static std::u16string Text(const _bstr_t& text) { return std::u16string(static_cast<const WCHAR*>(text)); }
  std::vector<std::u16string> Captions(std::initializer_list<int> positions) {
    std::vector<std::u16string> captions;
    for (int i : positions) captions.push_back(ControlCaption(view->GetParamControl(i)));
    return captions;
  }
  std::vector<std::u16string> Items(int position) {
    CVQDControl* list = view->GetParamControl(position);
    std::vector<std::u16string> items;
    for (unsigned char i = 0; i < list->GetListItemQuantity(); ++i)
      items.emplace_back(static_cast<LPCTSTR>(list->GetStringValue(i)));
    return items;
  }
  // A template set of the user's: its files by name and content.
  static void WriteTemplateSet(const CString& folder, const std::vector<std::pair<const char16_t*, std::string>>& files) {
    ASSERT_TRUE(::CreateDirectory(folder, nullptr));
    for (const auto& [name, content] : files) {
      FILE* file = _wfopen(folder + u"\\" + name, u"wb");
      ASSERT_NE(file, nullptr);
      ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
      std::fclose(file);
    }
  }
  static std::string ReadFile(const CString& path) {
    std::string bytes;
    FILE* file = _wfopen(path, u"rb");
    if (!file) return bytes;
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, read);
    std::fclose(file);
    return bytes;
  }
  // Letters, '#' and '/' typed into the text being edited, each by its key pressed as often as the
  // key's row needs; two letters of one key wait for the first to be taken. Then Enter.
  void TypeText(Keypad& keys, const std::string& text) {
    struct SRow {
      const char* key;
      const char* characters;
    };
    static const SRow kRows[] = {{"2", "ABC"},  {"3", "DEF"}, {"4", "GHI"},  {"5", "JKL"},      {"6", "MNO"},
                                 {"7", "PQRS"}, {"8", "TUV"}, {"9", "WXYZ"}, {"minus", "/#%+-"}};
    std::string last;
    for (char c : text) {
      const SRow* row = nullptr;
      size_t taps = 0;
      for (const SRow& r : kRows) {
        const char* at = std::strchr(r.characters, c);
        if (at) row = &r, taps = static_cast<size_t>(at - r.characters) + 1;
      }
      ASSERT_NE(row, nullptr) << "no key types " << c;
      if (last == row->key) {
        driver->Advance(1100);
        driver->PumpUntilIdle();
      }
      for (size_t i = 0; i < taps; ++i) ASSERT_NO_FATAL_FAILURE(keys.Key(row->key));
      last = row->key;
    }
    ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
  }
  void ExpectNothingReported() {
    for (const CString& r : view->reports) ADD_FAILURE() << "reported: " << Utf8(r);
    for (const CString& m : view->messages) ADD_FAILURE() << "shown: " << Utf8(m);
    for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
  }

  CStorageInformation* storage = nullptr;
};

// The Report page: the template sets that hold a main template of the view's reports, the
// report's file-name template and its paper. The report is built from the chosen set under the
// typed name; a template with two runs of '#' is refused with the library's text and the page
// shows the template in force again.
TEST_F(ReportAndFormatPagesOnHost, TheReportPageChoosesTheTemplateSetTheNameAndThePaper) {
  constexpr auto kCurrent = CStorageInformation::eCurrentStorageDevice;
  const CString userSets = storage->GetUserReportTemplatePath(kCurrent);
  ASSERT_NO_FATAL_FAILURE(WriteTemplateSet(userSets + u"Plain", {{u"TemplatePA.htm", "<HTML><BODY>Plain weld report</BODY></HTML>\n"}}));
  // Section templates alone make no report.
  ASSERT_NO_FATAL_FAILURE(WriteTemplateSet(userSets + u"Pieces", {{u"Template_Part.htm", "part\n"}}));
  {
    CWindowsRegistry registry;
    ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kSystemKey, u"PaperSize", DWORD{1}));
  }
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  view->OnHotKey(eMenu_File, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(keys.SubMenu(2));
  ASSERT_EQ(view->GetCurrentSubMenu(), 1);
  EXPECT_EQ(Captions({0, 1, 2, 3}), (std::vector<std::u16string>{u"Template", u"File Name", u"Paper", u"Report"}));
  // The provided set of the ultrasound reports, then the user's; the eddy-current set is not one.
  EXPECT_EQ(Items(0), (std::vector<std::u16string>{u"Complete", u"Plain"}));
  EXPECT_EQ(Utf8(view->GetParamControl(0)->GetStringValue()), "Complete");
  EXPECT_EQ(Utf8(view->GetParamControl(1)->GetStringValue()), "Report####");
  EXPECT_EQ(Items(2), (std::vector<std::u16string>{u"Letter", u"Legal", u"A4", u"B4"}));
  EXPECT_EQ(view->GetParamControl(2)->GetListSelection(), 1) << "legal, as the registry says";

  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 1));
  EXPECT_EQ(Text(Package()->GetReportTemplateNameValue()), u"Plain");
  ASSERT_NO_FATAL_FAILURE(keys.Param(1));
  ASSERT_NO_FATAL_FAILURE(TypeText(keys, "INSP#"));
  EXPECT_EQ(Text(Package()->GetReportFilenameTemplateValue()), u"INSP#");
  EXPECT_EQ(Utf8(view->GetParamControl(1)->GetStringValue()), "INSP#");
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(2, 2));
  {
    CWindowsRegistry registry;
    EXPECT_EQ(registry.Read(HKEY_LOCAL_MACHINE, kSystemKey, u"PaperSize", DWORD{0xDEAD}), 2u) << "A4";
  }
  EXPECT_TRUE(view->saveMessages.empty());
  ExpectGolden(RECT{0, 522, 800, 600}, "pa-file-report-page.png");

  // Two runs of '#': refused, the template in force shown again and kept.
  ASSERT_NO_FATAL_FAILURE(keys.Param(1));
  ASSERT_NO_FATAL_FAILURE(TypeText(keys, "A##B#"));
  EXPECT_EQ(view->saveMessages, (std::vector<UINT>{102}));
  EXPECT_EQ(Utf8(view->GetParamControl(1)->GetStringValue()), "INSP#");
  EXPECT_EQ(Text(Package()->GetReportFilenameTemplateValue()), u"INSP#");
  ASSERT_NO_FATAL_FAILURE(keys.Key("escape"));
  EXPECT_EQ(Utf8(view->GetParamControl(1)->GetStringValue()), "INSP#");

  // Built by its button: the chosen set under the typed name.
  ASSERT_NO_FATAL_FAILURE(keys.Param(3));
  const CString reports = storage->GetUserReportPath(kCurrent);
  ASSERT_EQ(view->pagesShown.size(), 1u);
  EXPECT_EQ(Utf8(view->pagesShown[0]), Utf8(reports + u"INSP1.htm"));
  EXPECT_NE(ReadFile(reports + u"INSP1.htm").find("Plain weld report"), std::string::npos);
  ExpectNothingReported();
}

// The Format page: a fresh print setup's choices as the page opens; each toggle and the view list
// by its key, written into the instrument node's print setup; and the report built from a set of
// hand-written blocks holds the blocks of what is included, and only those.
TEST_F(ReportAndFormatPagesOnHost, TheFormatPageDecidesWhatTheReportIncludes) {
  const CString userSets = storage->GetUserReportTemplatePath(CStorageInformation::eCurrentStorageDevice);
  ASSERT_NO_FATAL_FAILURE(WriteTemplateSet(
      userSets + u"Blocks",
      {{u"TemplatePA.htm",
        "<HTML><BODY>\n<&USER/SECTION>\n<&PART/SECTION>\n<&PROBE/SECTION>\n<&LAYOUT/SECTION>\n"
        "<&REPORT_FOOTER/SECTION>\n</BODY></HTML>\n"},
       {u"Template_User.htm", "[user fields]"},
       {u"Template_Part.htm", "[setup]"},
       {u"TemplateUT_ProbeUT.htm", "[probe]"},
       {u"Template_Layout.htm", "[layout]"},
       {u"Template_ReportFooter.htm", "[notes:<&REPORT_FOOTER/TITLE_NOTES>]"}}));
  ASSERT_EQ(Package()->SetReportTemplateName(_bstr_t(u"Blocks")), S_OK);
  ASSERT_EQ(Package()->SetReportFilenameTemplate(_bstr_t(u"Format##")), S_OK);
  // One user field to show.
  IGeneralInformationPtr information = instrument->GetInspectionFile()->GetGeneralInformationGroupValue();
  if (information->GetGenInfoUserFieldQtyValue() == 0) information->AddGenInfoUserFieldValue();
  ASSERT_EQ(information->GetGenInfoUserFieldValue(0)->SetEnable(1), S_OK);

  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  view->OnHotKey(eMenu_File, eSubMenu_3, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(view->GetCurrentSubMenu(), 2);
  EXPECT_EQ(Captions({0, 1, 2, 3, 4}),
            (std::vector<std::u16string>{u"User Fields", u"Probe", u"Setup", u"Notes", u"View"}));
  EXPECT_EQ(Items(4), (std::vector<std::u16string>{u"Table", u"Layout", u"None"}));

  struct SChoices {
    bool userFields, probe, setup, notes;
    unsigned char view;
  };
  auto shown = [this] {
    return SChoices{view->GetParamControl(0)->GetToggleValue(), view->GetParamControl(1)->GetToggleValue(),
                    view->GetParamControl(2)->GetToggleValue(), view->GetParamControl(3)->GetToggleValue(),
                    view->GetParamControl(4)->GetListSelection()};
  };
  auto stored = [this] {
    IReportPrintSetupPtr setup = PrintSetup();
    return SChoices{setup->GetIncludeUserFieldValue() != 0, setup->GetIncludeProbeValue() != 0,
                    setup->GetIncludeSetupValue() != 0, setup->GetIncludeNoteValue() != 0,
                    static_cast<unsigned char>(setup->GetIncludeViewValue())};
  };
  auto same = [](const SChoices& a, const SChoices& b) {
    return a.userFields == b.userFields && a.probe == b.probe && a.setup == b.setup && a.notes == b.notes &&
           a.view == b.view;
  };
  // A fresh print setup: no user fields, no probe, the setup, no notes, the current layout.
  EXPECT_TRUE(same(stored(), SChoices{false, false, true, false, 1}));
  EXPECT_TRUE(same(shown(), SChoices{false, false, true, false, 1}));
  ExpectGolden(RECT{0, 522, 800, 600}, "pa-file-format-page.png");

  const CString reports = storage->GetUserReportPath(CStorageInformation::eCurrentStorageDevice);
  struct SCase {
    const char* what;
    std::vector<int> toggled;  // positions pressed, in order
    int viewItem;              // -1: left as it is
    SChoices expected;
    std::vector<std::string> blocks;  // in the report, in template order
  };
  const SCase cases[] = {
      {"as it opens", {}, -1, {false, false, true, false, 1}, {"[setup]", "[layout]", "[notes:]"}},
      {"all turned over, no view", {0, 1, 2, 3}, 2, {true, true, false, true, 2},
       {"[user fields]", "[probe]", "[notes:Notes]"}},
      {"the table, the setup back", {2}, 0, {true, true, true, true, 0},
       {"[user fields]", "[setup]", "[probe]", "[notes:Notes]"}},
  };
  int built = 0;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    view->OnHotKey(eMenu_File, eSubMenu_3, eParam_1, false);
    driver->PumpUntilIdle();
    for (int position : c.toggled) ASSERT_NO_FATAL_FAILURE(keys.Param(position));
    if (c.viewItem >= 0) {
      ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(4, c.viewItem));
    }
    EXPECT_TRUE(same(stored(), c.expected));
    EXPECT_TRUE(same(shown(), c.expected));
    ASSERT_NO_FATAL_FAILURE(keys.SubMenu(2));
    ASSERT_NO_FATAL_FAILURE(keys.Param(3));
    ASSERT_EQ(view->pagesShown.size(), static_cast<size_t>(++built));
    char name[16];
    std::snprintf(name, sizeof name, "Format%02d.htm", built);
    EXPECT_EQ(Utf8(view->pagesShown.back()), Utf8(reports + CString(platform::FromUtf8(name).c_str())));
    const std::string page = ReadFile(view->pagesShown.back());
    std::vector<std::string> blocks;
    for (size_t at = page.find('['); at != std::string::npos; at = page.find('[', at + 1))
      blocks.push_back(page.substr(at, page.find(']', at) - at + 1));
    EXPECT_EQ(blocks, c.blocks) << page;
  }
  ExpectNothingReported();
}

}  // namespace
}  // namespace sonoviewstest
