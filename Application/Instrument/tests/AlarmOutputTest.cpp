/*
 * Checks the alarm-output object against a setup document with three stored outputs and a
 * simulated DSP that records the commands it gets. The fixture fills the document, initialises the
 * alarm object and then hands it to the outputs object. Tests prepare a stored output directly,
 * call the outputs object, and then look either at the document again or at the recorded commands.
 * Refused calls go through RaisedBy, which yields the failure code to compare.
 */
#include <gtest/gtest.h>

#include "Application/Instrument/CAlarmOutputUltrasound.h"
#include "Application/Instrument/CAlarmUltrasound.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace {

using namespace instrument_test;

// One bit per alarm, bits 0 to 15.
constexpr DWORD kAllSixteen = 0xFFFF;

class AlarmOutput : public InstrumentTest {
 protected:
  // The order matters: the outputs object takes the document and a pointer to the alarm object,
  // and refuses a null one. The platform is said to have 16 outputs while the document stores
  // three, so index 3 is the first one the stored settings refuse.
  void SetUp() override {
    InstrumentTest::SetUp();
    AddAlarmOutputs(3);
    alarm.Initialize(document);
    outputs.Initialize(16, document, &alarm);
  }
  IAlarmOutputPtr Stored(ULONG output) { return setup->GetAlarmOutputValue(output); }
  // Writes the document directly, past the checks of the object under test. A failed ASSERT here
  // leaves only this helper, so the calling test would carry on.
  void StoreMask(ULONG output, DWORD mask) { ASSERT_EQ(Stored(output)->SetAlarmAssociatedBitMask(mask), S_OK); }
  DWORD Mask(ULONG output) { return Stored(output)->GetAlarmAssociatedBitMaskValue(); }

  // Declared before the outputs object, and so destroyed after it, because that object is given a
  // pointer to this one.
  CAlarmUltrasound alarm;
  CAlarmOutputUltrasound outputs;
  const CReservationInformations client{u"Remote inspection station 4", u"Station 4"};
};

TEST_F(AlarmOutput, QuantitiesAndTheStateBeforeInitialise) {
  EXPECT_EQ(outputs.GetSupportedQuantity(), 16u);
  unsigned long nonAlarm = 0;
  // 16 alarms plus the two non-alarm choices (none and all) make 18, so 17 is the last valid
  // binding and 18 the first refused.
  EXPECT_EQ(outputs.GetSupportedBindingQuantity(nonAlarm), 18u);
  EXPECT_EQ(nonAlarm, 2u);
  EXPECT_EQ(outputs.GetBindingDescriptor(1), CString(u"All"));
  EXPECT_EQ(RaisedBy([&] { outputs.GetBindingDescriptor(18); }), static_cast<HRESULT>(0xC0044002));
  CAlarmOutputUltrasound fresh;
  EXPECT_EQ(RaisedBy([&] { fresh.GetSupportedQuantity(); }), kNotInitialized);
  EXPECT_EQ(RaisedBy([&] { fresh.IsReserved(0); }), kNotInitialized);
  // Without a document, reads of a stored setting fail with the index code, whereas the quantity
  // and the reservation state report the missing initialisation.
  EXPECT_EQ(RaisedBy([&] { fresh.GetCount(0); }), kOutputIndex);
  EXPECT_EQ(RaisedBy([&] { fresh.Initialize(16, document, nullptr); }), E_INVALIDARG);
  CAlarmOutputUltrasound few;
  few.Initialize(2, document, &alarm);
  EXPECT_EQ(few.GetSupportedQuantity(), 2u) << "the platform has fewer outputs than the DSP";
}

// Binding values with 16 alarms: 0 none, 1 all, 2 + a toggles alarm a.
TEST_F(AlarmOutput, BindingsToggleTheirAlarm) {
  struct Case {
    DWORD before;
    unsigned long binding;
    DWORD after;
    bool changed;
  };
  // Binding 3 stands for alarm 1, so 0b11 becomes 0b01 and a second toggle restores it; binding 17
  // is alarm 15, bit 0x8000. None and all replace the whole mask instead of toggling, so repeating
  // them reports no change.
  const Case cases[] = {
      {0b11, 3, 0b01, true},       {0b01, 3, 0b11, true},         {0, 17, 0x8000, true},
      {0b101, 0, 0, true},         {0b101, 1, kAllSixteen, true}, {kAllSixteen, 1, kAllSixteen, false},
      {0, 0, 0, false},
  };
  for (const Case& c : cases) {
    StoreMask(0, c.before);
    EXPECT_EQ(outputs.SetBinding(0, c.binding, false), c.changed) << c.binding;
    EXPECT_EQ(Mask(0), c.after) << c.binding;
  }
  EXPECT_EQ(RaisedBy([&] { outputs.SetBinding(0, 18, false); }), kBinding);
  EXPECT_EQ(RaisedBy([&] { outputs.SetBinding(3, 2, false); }), kOutputIndex);
}

TEST_F(AlarmOutput, BindingReadsOfAMask) {
  struct Case {
    DWORD mask;
    unsigned long binding;
  };
  // A single bit a reads as 2 + a: bit 2 gives 4. Mask 1 is alarm 0 alone and reads as 2, not to
  // be confused with binding 1, which needs all sixteen bits. Two bits match no single binding and
  // read as 0xFFFFFFFF.
  const Case cases[] = {{0, 0}, {1u << 2, 4}, {(1u << 2) | (1u << 5), 0xFFFFFFFF}, {kAllSixteen, 1}, {1, 2}};
  for (const Case& c : cases) {
    StoreMask(1, c.mask);
    EXPECT_EQ(outputs.GetBinding(1), c.binding) << std::hex << c.mask;
  }
  StoreMask(1, 0b100);
  EXPECT_TRUE(outputs.IsAlarmBinded(1, 2));
  EXPECT_FALSE(outputs.IsAlarmBinded(1, 1));
  StoreMask(1, 1u << 20);
  EXPECT_FALSE(outputs.IsAlarmBinded(1, 20)) << "alarm 20 is past the 16 the DSP has";
}

TEST_F(AlarmOutput, CountDelayAndDurationLimits) {
  // Output 99 does not exist, so the code raised shows which check ran first: 0 and 101 fail on
  // the count, while 100, the largest valid count, gets as far as the output check.
  EXPECT_EQ(RaisedBy([&] { outputs.SetCount(99, 0, false); }), kCount) << "the count is checked first";
  EXPECT_EQ(RaisedBy([&] { outputs.SetCount(99, 101, false); }), kCount);
  EXPECT_EQ(RaisedBy([&] { outputs.SetCount(99, 100, false); }), kOutputIndex);
  EXPECT_TRUE(outputs.SetCount(0, 100, false));
  EXPECT_EQ(outputs.GetCount(0), 100u);

  EXPECT_TRUE(outputs.SetDelay(0, 5.0000000001, false)) << "within 5e-10 of the limit";
  EXPECT_EQ(RaisedBy([&] { outputs.SetDelay(0, 5.001, false); }), kDelay);
  EXPECT_EQ(RaisedBy([&] { outputs.SetDelay(0, -0.001, false); }), kDelay);
  EXPECT_EQ(RaisedBy([&] { outputs.SetDuration(0, 5.001, false); }), kDuration);
  ASSERT_TRUE(outputs.SetDuration(0, 1.0, false));
  // Times are compared with a tolerance: a difference of 1e-10 s is no change and the stored 1.0
  // stays, while the extra millisecond below is one.
  EXPECT_FALSE(outputs.SetDuration(0, 1.0000000001, false)) << "the same time";
  EXPECT_DOUBLE_EQ(Stored(0)->GetTTLDurationValue(), 1.0);
  EXPECT_TRUE(outputs.SetDuration(0, 1.001, false));
}

TEST_F(AlarmOutput, AudioFrequenciesComeFromTheBoardTable) {
  ASSERT_TRUE(outputs.IsAudioSupported());
  EXPECT_EQ(outputs.GetAudioFrequencySupportedQuantity(), 4u);
  EXPECT_EQ(outputs.GetAudioFrequencyDescriptor(0), CString(u"300 Hz"));
  EXPECT_EQ(outputs.GetAudioFrequencyDescriptor(3), CString(u"5000 Hz"));
  // An index past the table gives an empty text instead of raising an error.
  EXPECT_EQ(outputs.GetAudioFrequencyDescriptor(4), CString());
  bool ok = true;
  EXPECT_EQ(outputs.ConvertFrequencyInFrequencyIndex(1000, ok), 2u);
  EXPECT_TRUE(ok);
  // 700 Hz lies between two table entries; it is reported through the flag and not rounded to a
  // neighbour.
  outputs.ConvertFrequencyInFrequencyIndex(700, ok);
  EXPECT_FALSE(ok);

  // Storing a frequency does not switch the audio on, so the read that follows still reports it as
  // off.
  ASSERT_EQ(Stored(0)->SetAudioFrequency(600.0), S_OK);
  bool on = true;
  EXPECT_EQ(outputs.GetAudioFrequency(0, on), 0xFFFFFFFFu) << "audio off";
  EXPECT_FALSE(on);
  // As an input, 0xFFFFFFFF keeps the stored frequency: 600 Hz remains and reads back as index 1.
  EXPECT_TRUE(outputs.SetAudioFrequency(0, true, 0xFFFFFFFF, false)) << "on at the stored frequency";
  EXPECT_EQ(outputs.GetAudioFrequency(0, on), 1u);
  EXPECT_TRUE(on);
  EXPECT_EQ(RaisedBy([&] { outputs.SetAudioFrequency(0, true, 4, false); }), kAudio);
  EXPECT_TRUE(outputs.SetAudioFrequency(0, true, 0, false));
  EXPECT_DOUBLE_EQ(Stored(0)->GetAudioFrequencyValue(), 300.0);
}

TEST_F(AlarmOutput, ProgramSendsTheHardwareAndEveryBinding) {
  // Bits 0 and 3, so alarms 0 and 3 are the bound ones.
  StoreMask(2, 0b1001);
  ASSERT_EQ(Stored(2)->SetCount(7), S_OK);
  ASSERT_EQ(Stored(2)->SetTTLDuration(0.25), S_OK);
  ASSERT_EQ(Stored(2)->SetTTLInterval(1.5), S_OK);
  ASSERT_TRUE(outputs.Program(2));
  const sim::DspUtState dsp = Dsp();
  // Unbound alarms are sent too, with 0 in the third word, so a binding left in the DSP from
  // earlier is cleared. The words are alarm, output, bound flag and count.
  for (WORD a = 0; a < 16; ++a) {
    const Words expected = {a, 2, (a == 0 || a == 3) ? 1u : 0u, 7};
    EXPECT_EQ(dsp.alarmBindings.at({a, 2}), expected) << "alarm " << a;
  }
  // The hardware message as the DSP link makes it from the selections built by hand: TTL line 2,
  // LED 2 in colour 1, buzzer and audio off, 250 ms hold, 1500 ms delay.
  const Words sent = dsp.alarmOutputs.at(2);
  TAlarmTTL ttl{};
  ttl.outputs[2] = 1;
  TAlarmLED led{};
  led.colors[2] = 1;
  TAlarmBuzzer buzzer{0};
  TAlarmAudio audio{0, 1000, 0};
  // Sending this replaces the simulator's record for output 2, which is why the words made by
  // Program were copied first.
  DspAlarmHardwareOutputDefine(2, 0, &ttl, &buzzer, &audio, 250, 1500, &led);
  EXPECT_EQ(Dsp().alarmOutputs.at(2), sent);
  EXPECT_EQ(sent[0], 2u);
  // The document holds seconds and the command milliseconds: 0.25 becomes 250 and 1.5 becomes
  // 1500.
  EXPECT_EQ(sent[6], 250u);
  EXPECT_EQ(sent[7], 1500u);
  EXPECT_EQ(sent[8], 0u) << "not reserved";
}

TEST_F(AlarmOutput, AnOutputPastTheDspsIsRefusedBeforeAnythingIsSent) {
  CAlarmOutputUltrasound two;
  two.Initialize(2, document, &alarm);
  // The document does store an output 2, so it is the quantity of two given to Initialize that
  // refuses it.
  EXPECT_EQ(RaisedBy([&] { two.Program(2); }), kOutputIndex);
  EXPECT_TRUE(Dsp().alarmOutputs.empty());
  EXPECT_TRUE(Dsp().alarmBindings.empty());
}

TEST_F(AlarmOutput, ReservationLifeCycle) {
  StoreMask(1, 0b110);
  EXPECT_EQ(RaisedBy([&] { outputs.Reserve(1, CReservationInformations(u"long", u"")); }), kInvalidReservation);
  EXPECT_EQ(RaisedBy([&] { outputs.Force(1, client, true); }), kNotReserved) << "free output";
  EXPECT_EQ(RaisedBy([&] { outputs.Reserve(16, client); }), kOutputIndex) << "no such output";
  outputs.UnReserve(1, client);  // free: nothing happens
  EXPECT_FALSE(outputs.IsReserved(1));

  outputs.Reserve(1, client);
  EXPECT_TRUE(outputs.IsReserved(1));
  // Even the client that holds the reservation cannot take it a second time.
  EXPECT_EQ(RaisedBy([&] { outputs.Reserve(1, client); }), kAlreadyReserved);
  // Reserved: unbound in the DSP, in its own LED colour, the stored binding kept.
  EXPECT_EQ(Dsp().alarmOutputs.at(1)[8], 1u);
  for (WORD a = 0; a < 16; ++a) EXPECT_EQ(Dsp().alarmBindings.at({a, 1})[2], 0u) << a;
  EXPECT_EQ(outputs.GetBinding(1), 0u);
  EXPECT_FALSE(outputs.IsAlarmBinded(1, 1));
  EXPECT_TRUE(outputs.IsActivated(1));
  // A change while reserved goes to the stored binding and still reads as none.
  EXPECT_TRUE(outputs.SetBinding(1, 2, false));
  // Binding 2 toggles alarm 0, turning 0b110 into 0b111.
  EXPECT_EQ(Mask(1), 0b111u);
  EXPECT_EQ(outputs.GetBinding(1), 0u);

  const CReservationInformations otherCase{u"Remote Inspection Station 4", u"Station 4"};
  // For a client that is not the holder, Force answers as if the output were free, while UnReserve
  // reports that the client differs.
  EXPECT_EQ(RaisedBy([&] { outputs.Force(1, otherCase, true); }), kNotReserved);
  EXPECT_EQ(RaisedBy([&] { outputs.UnReserve(1, otherCase); }), kDiffers) << "letter case counts";
  // True triggers the output and false resets it; each command carries the output number.
  outputs.Force(1, client, true);
  outputs.Force(1, client, false);
  EXPECT_EQ(Dsp().alarmTriggers, (Words{1}));
  EXPECT_EQ(Dsp().alarmResets, (Words{1}));

  outputs.UnReserve(1, client);
  EXPECT_FALSE(outputs.IsReserved(1));
  // Three bits are now stored, which no single binding describes. Alarm 0, added during the
  // reservation, reaches the DSP only with this release.
  EXPECT_EQ(outputs.GetBinding(1), 0xFFFFFFFFu) << "the stored binding applies again";
  EXPECT_EQ(Dsp().alarmBindings.at({0, 1})[2], 1u);
  EXPECT_EQ(Dsp().alarmOutputs.at(1)[8], 0u);
}

TEST_F(AlarmOutput, ReservationsSurviveAChangeOfDocument) {
  outputs.Reserve(0, client);
  // Reservations belong to the object and not to the document, so Uninitialize must not clear
  // them.
  outputs.Uninitialize();
  outputs.Initialize(16, document, &alarm);
  CReservationInformations kept;
  outputs.GetReservationInformations(0, kept);
  EXPECT_TRUE(kept == client);
}

}  // namespace
