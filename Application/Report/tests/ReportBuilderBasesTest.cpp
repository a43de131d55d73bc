/*
 * Checks the sections that the two builder bases supply: user fields, alarm outputs, alarms and
 * the file preview. Small builders derived from CInspectionReportBuilder and CFilePreviewBuilder
 * supply a title and Main.htm as the main template. A test sets values in the document, writes
 * section templates with Put and has Page render a line of tags through a new builder. The
 * templates nest, since a SECTION tag brings in a template of its own, so a test must write the
 * inner templates before it asks for the page.
 */
#include <gtest/gtest.h>

#include <string>

#include "Application/Report/CFilePreviewBuilder.h"
#include "Application/Report/CInspectionReportBuilder.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc/OleDateTime.h"

namespace {

class TestReport : public CInspectionReportBuilder {
 public:
  explicit TestReport(IHXTIFF50Ptr document)
      : CInspectionReportBuilder(nullptr, u"\\Temp\\T\\", u"", std::move(document), u"PA", false, u"Weld.hxt") {}
  bool Build(const CString& outputPath) override { return Generate(outputPath, u"Main.htm", IDS_REPORT_HTML_HEAD); }
  using CInspectionReportBuilder::m_alarmSection;
};

// The fixed condition texts contain > and <, so the expected page also shows that alarm texts are
// escaped.
class TestAlarms : public CAlarmSection {
 public:
  void GetGroupAText(CString& text) override { text = u"Gate A"; }
  void GetGroupAConditionText(CString& text) override { text = u"> 50%"; }
  void GetGroupBText(CString& text) override { text = u"Gate B"; }
  void GetGroupBConditionText(CString& text) override { text = u"< 20%"; }
};

// Alarms are shown only by reports that say how: this one writes each alarm's number.
class AlarmReport : public TestReport {
 public:
  // The body runs once m_alarms has been constructed, so the base is given the address of a
  // finished object that belongs to this report.
  explicit AlarmReport(IHXTIFF50Ptr document) : TestReport(std::move(document)) { SetAlarmSection(&m_alarms); }
  bool SetCurrentAlarm(IAlarmPtr alarm, int index) override {
    m_alarms.SetAlarm(alarm, index);
    return true;
  }
  TestAlarms m_alarms;
};

class TestPreview : public CFilePreviewBuilder {
 public:
  explicit TestPreview(IHXTIFF50Ptr document)
      : CFilePreviewBuilder(nullptr, u"\\Temp\\T\\", u"", std::move(document), false) {}
  bool Build(const CString& outputPath) override {
    // The whole path is given, but FILENAME prints only its last part, Weld 12.hxt.
    m_fileSection.SetSource(m_preview, u"\\User\\Setups\\Weld 12.hxt");
    m_fileSection.SetActive(1);
    // The section is active just for this call, and the result is kept so that it is switched off
    // after a failure as well.
    const bool built = Generate(outputPath, u"Main.htm", IDS_REPORT_PREVIEW);
    m_fileSection.SetActive(0);
    return built;
  }
  void PrepareSections() override { PreparePreviewSections(); }
};

class ReportBuilderBasesTest : public reporttest::DocumentTest {
 protected:
  // Makes a new builder for each page, so changed templates and document values are read afresh.
  // The name hides the base's Page, which is why the call inside is qualified.
  template <class Builder>
  std::string Page(const std::string& main) {
    Builder builder(document);
    return DocumentTest::Page(builder, main);
  }
  // Writes into the folder that both builders are constructed with, so the name given must be the
  // one a section looks for.
  void Put(const char16_t* name, const std::string& bytes) { reporttest::Put(CString(u"\\Temp\\T\\") + name, bytes); }
  IGeneralInformationPtr General() { return document->GetGeneralInformationGroupValue(); }
  // User field n (1-based), made when the document has fewer.
  IGenInfoUserFieldPtr UserField(ULONG n) {
    IGeneralInformationPtr general = General();
    while (general->GetGenInfoUserFieldQtyValue() < n) {
      // The call hands back a reference that the caller owns. It is released at once, and the
      // field is fetched again through the document below.
      IGenInfoUserField* created = nullptr;
      EXPECT_EQ(general->AddGenInfoUserField(&created), S_OK);
      if (created) created->Release();
    }
    return general->GetGenInfoUserFieldValue(n - 1);
  }
  // The index counts from 0 here, unlike in UserField, so the loop runs until there are i + 1
  // outputs.
  IAlarmOutputPtr Output(ULONG i) {
    ISetupPtr setup = document->GetSetupGroupValue();
    while (setup->GetAlarmOutputQtyValue() <= i) {
      IAlarmOutput* created = nullptr;
      EXPECT_EQ(setup->AddAlarmOutput(&created), S_OK);
      if (created) created->Release();
    }
    return setup->GetAlarmOutputValue(i);
  }
  // A mask of 0 ties an output to no alarm. Tests start from this so that bindings already in the
  // document do not add blocks.
  void UnbindAllOutputs() {
    ISetupPtr setup = document->GetSetupGroupValue();
    for (ULONG i = 0; i < setup->GetAlarmOutputQtyValue(); ++i) {
      ASSERT_EQ(setup->GetAlarmOutputValue(i)->SetAlarmAssociatedBitMask(0), S_OK);
    }
  }
  void IncludeUserFields(bool include) {
    IReportPrintSetupPtr print =
        document->GetApplicationGroupValue()->GetTessivorGroupValue()->GetReportPrintSetupGroupValue();
    ASSERT_EQ(print->SetIncludeUserField(include ? 1 : 0), S_OK);
  }
};


TEST_F(ReportBuilderBasesTest, UserFieldsAreAskedForByNumber) {
  // Asking for the third field also creates the first and second where they are missing.
  IGenInfoUserFieldPtr third = UserField(3);
  ASSERT_EQ(third->SetEnable(1), S_OK);
  ASSERT_EQ(third->SetName(_bstr_t(u"Weld")), S_OK);
  ASSERT_EQ(third->SetValue(_bstr_t(u"W<12> & \"B\"")), S_OK);
  ASSERT_EQ(UserField(2)->SetEnable(0), S_OK);
  Put(u"Template_UserField.htm", "[<&USER_FIELD/TITLE>=<&USER_FIELD/VALUE><&USER_FIELD/OTHER>]");
  // Only the leading digits of the parameter count, so 3x means field 3. The template's unknown
  // tag is reported in place, next to the escaped name and value.
  EXPECT_EQ(Page<TestReport>("<&USER_FIELD/SECTION?USER_FIELD=3x>"),
            "[Weld=W&lt;12&gt; &amp; &quot;B&quot;Tag &lt;&amp;USER_FIELD/OTHER&gt; is not supported.]");
  // A disabled field leaves nothing behind, not even its template's brackets.
  EXPECT_EQ(Page<TestReport>("(<&USER_FIELD/SECTION?USER_FIELD=2>)"), "()");
  // A number beyond the existing fields is named as not found, whereas 0 and plain letters, below,
  // make the parameter itself invalid.
  EXPECT_EQ(Page<TestReport>("<&USER_FIELD/SECTION?USER_FIELD=11>"), "User field 11 not found");
  EXPECT_EQ(Page<TestReport>("<&USER_FIELD/SECTION?USER_FIELD=0>"),
            "Parameter of tag &lt;&amp;USER_FIELD/SECTION&gt; is invalid.");
  EXPECT_EQ(Page<TestReport>("<&USER_FIELD/SECTION?USER_FIELD=abc>"),
            "Parameter of tag &lt;&amp;USER_FIELD/SECTION&gt; is invalid.");
  EXPECT_EQ(Page<TestReport>("<&USER_FIELD/TITLE>"),
            "The TAG USER_FIELD/TITLE cannot be used outside the User field template file.");

  // The user block only when the print setup includes user fields and one is enabled.
  Put(u"Template_User.htm", "<TABLE><&USER_FIELD/SECTION?USER_FIELD=3></TABLE>");
  IncludeUserFields(false);
  EXPECT_EQ(Page<TestReport>("(<&USER/SECTION>)"), "()");
  IncludeUserFields(true);
  // An unknown USER tag prints nothing here, where an unknown USER_FIELD tag is reported.
  EXPECT_EQ(Page<TestReport>("(<&USER/SECTION><&USER/ANYTHING>)"),
            "(<TABLE>[Weld=W&lt;12&gt; &amp; &quot;B&quot;Tag &lt;&amp;USER_FIELD/OTHER&gt; is not supported.]</TABLE>)");
  // A template that asks for its own section gets an error text on the page rather than being
  // expanded without end.
  Put(u"Template_User.htm", "<&USER/SECTION>");
  EXPECT_EQ(Page<TestReport>("<&USER/SECTION>"),
            "Recursive error. Tag USER/SECTION cannot be used in the User template file.");
}

TEST_F(ReportBuilderBasesTest, AlarmOutputsInUseEachGetABlock) {
  UnbindAllOutputs();
  Put(u"Template_AlarmSetting.htm", "<&ALARM_SETTING/TITLE_BIND_ALARM>|<&ALARM_SETTING/TITLE_HOLD_TIME>|"
                                    "<&ALARM_SETTING/VALUE>|<&ALARM_OUTPUT/SECTION>");
  Put(u"Template_AlarmOutput.htm", "[<&ALARM_OUTPUT/ALARM_OUTPUT>:<&ALARM_OUTPUT/BIND_ALARM>;"
                                   "<&ALARM_OUTPUT/COUNT>;<&ALARM_OUTPUT/BUZZER>;<&ALARM_OUTPUT/DELAY>;"
                                   "<&ALARM_OUTPUT/HOLD_TIME>]");
  // With no output bound the whole block is left out, its titles included, although the template
  // exists.
  EXPECT_EQ(Page<TestReport>("(<&ALARM_SETTING/SECTION>)"), "()");

  IAlarmOutputPtr first = Output(0);
  // Bit n stands for alarm n + 1: 0x5 has bits 0 and 2 set, so the page lists alarms 1 and 3.
  ASSERT_EQ(first->SetAlarmAssociatedBitMask(0x5), S_OK);
  ASSERT_EQ(first->SetCount(3), S_OK);
  ASSERT_EQ(first->SetAudioOn(1), S_OK);
  // The fraction is cut off and not rounded: 2500.9 prints as 2500 Hz.
  ASSERT_EQ(first->SetAudioFrequency(2500.9), S_OK);
  // Times are set in seconds and printed in milliseconds, so 0.0125 becomes 12.50 ms and 0.5 below
  // becomes 500.00 ms.
  ASSERT_EQ(first->SetTTLInterval(0.0125), S_OK);
  ASSERT_EQ(first->SetTTLDuration(0.5), S_OK);
  IAlarmOutputPtr third = Output(2);
  // The top bit, 31, gives alarm 32, so the mask has to be handled as unsigned through its full
  // width.
  ASSERT_EQ(third->SetAlarmAssociatedBitMask(0x80000000u), S_OK);
  ASSERT_EQ(third->SetCount(1), S_OK);
  ASSERT_EQ(third->SetAudioOn(0), S_OK);
  ASSERT_EQ(third->SetTTLInterval(0.0), S_OK);
  ASSERT_EQ(third->SetTTLDuration(0.001), S_OK);
  // The second output is unbound and skipped, yet the third keeps its number: blocks are numbered
  // by position in the setup and not by how many are shown. The unknown VALUE tag leaves an empty
  // space between the bars.
  EXPECT_EQ(Page<TestReport>("(<&ALARM_SETTING/SECTION>)"),
            "(Alarm #|Hold Time||[Output1:1, 3;3;2500 Hz;12.50 ms;500.00 ms]"
            "[Output3:32;1;Off;0.00 ms;1.00 ms])");
}

TEST_F(ReportBuilderBasesTest, AlarmsAreShownByTheReportsThatKnowThemAndOnlyWhenBound) {
  UnbindAllOutputs();
  ISetupPtr setup = document->GetSetupGroupValue();
  while (setup->GetAlarmQtyValue() < 3) {
    IAlarm* created = nullptr;
    ASSERT_EQ(setup->AddAlarm(&created), S_OK);
    if (created) created->Release();
  }
  // Operator value 1 is printed as OR between the two groups.
  ASSERT_EQ(setup->GetAlarmValue(2)->SetOperator(static_cast<eAlarmOperator>(1)), S_OK);
  ASSERT_EQ(Output(0)->SetAlarmAssociatedBitMask(0x4), S_OK);  // alarm 3 alone
  Put(u"Template_Alarm.htm", "[<&ALARM/ALARM>: <&ALARM/GROUP_A> <&ALARM/GROUP_A_CONDITION> <&ALARM/OPERATOR> "
                             "<&ALARM/GROUP_B> <&ALARM/GROUP_B_CONDITION><&ALARM/TITLE_X>]");
  // At least three alarms exist, but only the one with a bit in some output's mask gets a block.
  EXPECT_EQ(Page<AlarmReport>("(<&ALARM/SECTION>)"), "([Alarm 3: Gate A &gt; 50% OR Gate B &lt; 20%])");
  // TestReport sets no alarm section, so the same bound alarm produces nothing, and a lone ALARM
  // tag is silent too.
  EXPECT_EQ(Page<TestReport>("(<&ALARM/SECTION><&ALARM/ALARM>)"), "()");
}

TEST_F(ReportBuilderBasesTest, APreviewNamesTheFileAndWhatItHolds) {
  IPreviewPtr preview = document->GetPreviewGroupValue();
  ASSERT_TRUE(preview);
  ASSERT_EQ(preview->SetHeader(_bstr_t(u"Plate <A>")), S_OK);
  ASSERT_EQ(preview->SetIsSetupLock(1), S_OK);
  // The field takes the date as a number of days, which COleDateTime works out and keeps in m_dt.
  // The time of day does not appear in SAVE_DATE.
  ASSERT_EQ(preview->SetSaveDateTime(COleDateTime(2026, 3, 7, 10, 30, 0).m_dt), S_OK);
  // A major version of 0 makes the format version read N/A.
  ASSERT_EQ(preview->SetMajorVersion(0), S_OK);
  EXPECT_EQ(Page<TestPreview>("<&PREVIEW/TITLE_FILENAME> <&PREVIEW/FILENAME>|<&PREVIEW/SAVE_DATE>|"
                              "<&PREVIEW/HEADER>|<&PREVIEW/FORMAT_VERSION>|<&PREVIEW/SETUP_LOCK>|<&PREVIEW/SECTION>"),
            "File Name: Weld 12.hxt|2026 / 03 / 07|Plate &lt;A&gt;|N/A|"
            "<B><FONT COLOR=\"RED\">This setup is locked.</FONT></B><BR><BR>|"
            "Tag &lt;&amp;PREVIEW/SECTION&gt; is not supported.");
  // With a major version set, FORMAT_VERSION prints the saving application's formatted text,
  // 2.4.1, and not the number 2.
  ASSERT_EQ(preview->SetMajorVersion(2), S_OK);
  ASSERT_EQ(preview->SetFileFlags_ForOldApplicationVersionStandard(0xFFFFFFFF), S_OK);
  ASSERT_EQ(preview->SetFormatedSavingApplicationVersion(_bstr_t(u"2.4.1")), S_OK);
  ASSERT_EQ(preview->SetIsSetupLock(0), S_OK);
  // An unlocked setup prints nothing for SETUP_LOCK, so the space between the bars stays empty.
  EXPECT_EQ(Page<TestPreview>("<&PREVIEW/FORMAT_VERSION>|<&PREVIEW/SETUP_LOCK>|"), "2.4.1||");
}

}  // namespace
