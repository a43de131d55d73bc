// The start mode from the command line's word, the mode stored last and what the module offers.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Application/Ultrasound/UltrasoundModeChoice.h"

namespace {

constexpr auto PA = eUltrasoundApplicationMode_PA;
constexpr auto UT = eUltrasoundApplicationMode_UT;
constexpr auto None = eUltrasoundApplicationMode_None;
constexpr uint32_t kMissing = 2;  // the default when the value is not stored

// The whole road: word, stored value, module support, started mode.
struct Case {
  const char16_t* word;
  uint32_t lastUsed;
  bool pa;
  bool ut;
  eUltrasoundApplicationMode started;
};

eUltrasoundApplicationMode Start(const Case& c) {
  const auto chosen = ultrasound::ModeToStart(ultrasound::ModeFromCommandLine(CString(c.word)), c.lastUsed);
  return ultrasound::ValidateModeSupport(chosen, [&] { return c.pa; }, [&] { return c.ut; });
}

TEST(ModeChoiceTest, CommandLineThenLastUsedThenModuleSupport) {
  const Case cases[] = {
      {u"", kMissing, true, true, PA},    // nothing named, nothing stored: phased array
      {u"", kMissing, false, true, UT},   // ... on a UT-only module
      {u"PA", 1, true, true, PA},         // the command line wins over the stored mode
      {u"UT", 0, true, true, UT},
      {u"ut", 0, true, true, UT},         // without regard to case
      {u"pA", 1, true, true, PA},
      {u"XY", 1, true, true, UT},         // another word falls back to the stored mode
      {u"XY", 0, true, true, PA},
      {u"PAX", 1, true, true, UT},        // the whole word, not its start
      {u"", 1, true, true, UT},
      {u"", 1, true, false, PA},          // stored UT on a PA-only module
      {u"UT", 0, true, false, PA},        // asked UT on a PA-only module
      {u"PA", 0, false, true, UT},
      {u"PA", 0, false, false, UT},       // the other mode is not asked in turn
      {u"UT", 0, false, false, PA},
      {u"", 7, true, true, PA},           // a stored value without meaning starts PA
      {u"", 0xFFFFFFFFu, true, true, PA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "word '" << CStringA(CString(c.word)).GetString() << "' stored " << c.lastUsed
                                    << " pa " << c.pa << " ut " << c.ut);
    EXPECT_EQ(Start(c), c.started);
  }
}

TEST(ModeChoiceTest, WordsThatNameNoMode) {
  for (const char16_t* word : {u"", u" ", u"P", u"U T", u"\"UT\"", u"Conventional UT"}) {
    EXPECT_EQ(ultrasound::ModeFromCommandLine(CString(word)), None);
  }
}

TEST(ModeChoiceTest, AThrowingSupportQuestionKeepsTheMode) {
  const auto raise = []() -> bool { throw std::runtime_error("module not answering"); };
  const auto yes = [] { return true; };
  EXPECT_EQ(ultrasound::ValidateModeSupport(PA, raise, yes), PA);
  EXPECT_EQ(ultrasound::ValidateModeSupport(UT, yes, raise), UT);
  // Only the chosen mode's question is asked.
  EXPECT_EQ(ultrasound::ValidateModeSupport(PA, yes, raise), PA);
  EXPECT_EQ(ultrasound::ValidateModeSupport(UT, raise, yes), UT);
}

TEST(ModeChoiceTest, SchemeSetAndInterfaceName) {
  EXPECT_EQ(ultrasound::PackageSetOfMode(PA), 1);
  EXPECT_EQ(ultrasound::PackageSetOfMode(UT), 0);
  EXPECT_EQ(ultrasound::PackageSetOfMode(None), 1);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(ultrasound::InterfaceModeName(PA))), u"Advance Phased Array");
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(ultrasound::InterfaceModeName(UT))), u"Conventional UT");
  EXPECT_TRUE(ultrasound::InterfaceModeName(None).IsEmpty());
}

}  // namespace
