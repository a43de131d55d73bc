// The base's File menu Report and Format pages by the controls' own messages: which choices are
// taken on accept only, what the paper list shows for a setting the printing does not know, and
// where each choice is kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"

namespace menuframetest {
namespace {

constexpr const char16_t* kSystemKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\System";
std::u16string Text(const CString& text) { return std::u16string(static_cast<LPCTSTR>(text)); }

DWORD PaperSize() {
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  return registry.Read(HKEY_LOCAL_MACHINE, kSystemKey, u"PaperSize", DWORD{0xDEAD});
}

class ReportPagesOnHost : public ViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewOnHost::SetUp());
    AttachUltrasoundStorage();
  }
  // An event of parameter `position` (0 to 5) of kind 0 (change) or 2 (accept).
  LRESULT Send(UINT message, WPARAM kind, int position) {
    const LRESULT result = view->SendMessage(message, kind, CVQDViewClass::kFirstParamId + position);
    driver->PumpUntilIdle();
    return result;
  }
};

// The Report page: every folder of both template folders is a set the base offers, sorted, once;
// the report's name template goes to the view only when it is one the file names can take; the
// paper is written on accept, and a setting out of the list shows as letter, as it prints.
TEST_F(ReportPagesOnHost, TheReportPageTakesTheSetTheNameAndThePaperOnAccept) {
  const CString provided = storage->GetProvidedReportTemplatePath();
  const CString user = storage->GetUserReportTemplatePath(CStorageInformation::eCurrentStorageDevice);
  for (const CString& folder : {provided + u"Weld", provided + u"complete", user + u"Complete", user + u"Beam"})
    ASSERT_TRUE(::CreateDirectory(folder, nullptr)) << platform::ToUtf8(static_cast<LPCTSTR>(folder));
  {
    CWindowsRegistry registry;
    ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kSystemKey, u"PaperSize", DWORD{7}));
  }
  view->OnHotKey(eMenu_File, eSubMenu_2, eParam_1, false);
  driver->PumpUntilIdle();
  CVQDControl* sets = view->GetParamControl(0);
  std::vector<std::u16string> items;
  for (unsigned char i = 0; i < sets->GetListItemQuantity(); ++i) items.push_back(Text(sets->GetStringValue(i)));
  EXPECT_EQ(items, (std::vector<std::u16string>{u"complete", u"Weld", u"Beam"}))
      << "the provided sets first; the user's Complete is the provided one";
  EXPECT_EQ(view->GetParamControl(2)->GetListSelection(), 0) << "7 prints on letter";

  sets->SetListSelection(2);
  Send(1086, 0, 0);
  EXPECT_EQ(Text(view->reportTemplate), u"Complete") << "a change is not an accept";
  Send(1086, 2, 0);
  EXPECT_EQ(Text(view->reportTemplate), u"Beam");

  view->GetParamControl(2)->SetListSelection(3);
  Send(1086, 0, 2);
  EXPECT_EQ(PaperSize(), 7u) << "a change is not an accept";
  Send(1086, 2, 2);
  EXPECT_EQ(PaperSize(), 3u) << "B4";

  const struct {
    const char16_t* typed;
    WPARAM kind;
    LRESULT answer;
    const char16_t* kept;
    std::vector<UINT> messages;
  } names[] = {
      {u"Plate##", 0, 1, u"Report####", {}},        // typing is not an accept
      {u"Plate##", 2, 1, u"Plate##", {}},
      {u"A#B#", 2, 0, u"Plate##", {102}},           // two runs of numbers
      {u"Weld:##", 2, 0, u"Plate##", {101}},        // a character no file name holds
      {u"Weld-%d-###", 2, 1, u"Weld-%d-###", {}},  // the date and one run of numbers
  };
  CVQDControl* name = view->GetParamControl(1);
  for (const auto& c : names) {
    SCOPED_TRACE(platform::ToUtf8(c.typed));
    view->saveMessages.clear();
    name->SetValue(CString(c.typed));
    EXPECT_EQ(Send(1085, c.kind, 1), c.answer);
    EXPECT_EQ(Text(view->reportName), c.kept);
    EXPECT_EQ(view->saveMessages, c.messages);
    if (c.kind == 2) {
      EXPECT_EQ(Text(name->GetStringValue()), c.kept) << "the page shows the template in force";
    }
  }
  EXPECT_TRUE(view->reports.empty());
}

// The Format page writes each choice into the instrument node's print setup; a view choice beyond
// "none" is not one.
TEST_F(ReportPagesOnHost, TheFormatPageWritesThePrintSetup) {
  view->OnHotKey(eMenu_File, eSubMenu_3, eParam_1, false);
  driver->PumpUntilIdle();
  IReportPrintSetupPtr setup = document->GetTessivorPointerValue()->GetReportPrintSetupGroupValue();
  ASSERT_TRUE(setup);
  const struct {
    int position;
    BYTE (IReportPrintSetup::*read)();
  } toggles[] = {
      {0, &IReportPrintSetup::GetIncludeUserFieldValue},
      {1, &IReportPrintSetup::GetIncludeProbeValue},
      {2, &IReportPrintSetup::GetIncludeSetupValue},
      {3, &IReportPrintSetup::GetIncludeNoteValue},
  };
  for (const auto& t : toggles) {
    SCOPED_TRACE(t.position);
    for (int on : {1, 0}) {
      view->GetParamControl(t.position)->SetToggleValue(on);
      Send(1087, 0, t.position);
      EXPECT_EQ(((*setup).*t.read)(), on);
    }
  }
  CVQDControl* shown = view->GetParamControl(4);
  for (unsigned char choice : {0, 2, 1}) {
    shown->SetListSelection(choice);
    Send(1086, 2, 4);
    EXPECT_EQ(static_cast<int>(setup->GetIncludeViewValue()), choice);
  }
  view->OnReportPrintSetupIncludeViewSelectionChange(3);
  EXPECT_EQ(static_cast<int>(setup->GetIncludeViewValue()), 1) << "no such choice";
  EXPECT_TRUE(view->reports.empty());
}

}  // namespace
}  // namespace menuframetest
