/*
 * Checks how analog outputs are stored in the document and sent to a simulated DSP. An output maps
 * a group and a kind of data; the command carries the group's context range in place of its index.
 * Setters with a final false only store, while the short form and Program send.
 */
#include <gtest/gtest.h>

#include "Application/Instrument/CAnalogOutputUltrasound.h"
#include "Application/Instrument/tests/InstrumentFixture.h"

namespace {

using namespace instrument_test;


class AnalogOutput : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    GroupContexts(0, 0, 0);
    GroupContexts(1, 12, 40);
    AddAnalogOutputs(2);
    outputs.Initialize(2, document);
  }
  CAnalogOutputUltrasound outputs;
};

// The command's words: output, then the group's context range, then the data code.
TEST(AnalogOutputWords, OneMappingToTheDspCommand) {
  const AnalogOutputWords words = AnalogOutputCommand(1, 12, 40, 3);
  // The field names do not match what they carry: group holds the first context, data the last one
  // and gate the data code.
  EXPECT_EQ(words.output, 1);
  EXPECT_EQ(words.group, 12);
  EXPECT_EQ(words.data, 40);
  EXPECT_EQ(words.gate, 3);
}

TEST_F(AnalogOutput, QuantitiesTextsAndRefusals) {
  CAnalogOutputUltrasound fresh;
  EXPECT_EQ(RaisedBy([&] { fresh.GetSupportedQuantity(); }), kNotInitialized);
  EXPECT_EQ(RaisedBy([&] { fresh.GetData(0); }), kAnalogOutputIndex);
  EXPECT_EQ(RaisedBy([&] { fresh.Initialize(2, nullptr); }), E_INVALIDARG);
  EXPECT_EQ(outputs.GetSupportedQuantity(), 2u) << "the platform's two against the DSP's sixteen";
  EXPECT_EQ(outputs.GetDataDescriptor(1), CString(u"A%"));
  EXPECT_EQ(outputs.GetDataDescriptor(7), CString());
  // Data codes run from 0, off, to 3.
  EXPECT_EQ(RaisedBy([&] { outputs.SetData(0, 4, false); }), kData);
  EXPECT_EQ(RaisedBy([&] { outputs.SetGroupIndex(0, 2, false); }), kGroup) << "the setup has two groups";
  // Reading, storing and programming must all refuse index 2, as the document has two outputs.
  for (auto call : {std::function<void()>([&] { outputs.GetGroupIndex(2); }),
                    std::function<void()>([&] { outputs.SetData(2, 1, false); }),
                    std::function<void()>([&] { outputs.Program(2); })})
    EXPECT_EQ(RaisedBy(call), kAnalogOutputIndex);
}

TEST_F(AnalogOutput, ProgramSendsTheGroupsContextsAndTheDataCode) {
  EXPECT_FALSE(outputs.SetData(1, 0, false)) << "off is the stored value";
  EXPECT_TRUE(outputs.SetGroupIndex(1, 1, false));
  EXPECT_TRUE(Dsp().analogOutputs.empty());
  // This short form sends the whole mapping, including the group stored just before: output 1,
  // contexts 12 to 40, code 3.
  EXPECT_TRUE(outputs.SetData(1, 3));
  EXPECT_EQ(Dsp().analogOutputs.at(1), (Words{1, 12, 40, 3}));
  EXPECT_TRUE(outputs.IsActivated(1));
  // An output that is off is still programmed, with code 0.
  EXPECT_FALSE(outputs.IsActivated(0));
  EXPECT_TRUE(outputs.Program(0));
  EXPECT_EQ(Dsp().analogOutputs.at(0), (Words{0, 0, 0, 0}));
}

}  // namespace
