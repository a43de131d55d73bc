/*
 * Checks the collections through which clients describe alarm outputs and analog outputs. A client
 * edits records, which mostly just hold values, and a Program call then checks them and writes
 * them to the setup document and the DSP, with one refresh notification on success. Reservations
 * and forcing act on an output at once, without a Program call. Clients number outputs from 1,
 * while the document and the DSP model count from 0, so item 3 is output 2 there.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Instrument/CAlarmOutputUltrasound.h"
#include "Application/Instrument/CAlarmUltrasound.h"
#include "Application/Instrument/CAnalogOutputUltrasound.h"
#include "Application/Instrument/COutputsObject.h"
#include "Application/Instrument/OutputRecords.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Platform/Com/SafeArray.h"

namespace {

using namespace instrument_test;
namespace iu = InstrumentUltrasound;

// Builds a zero-based array of 4-byte integers, the element type SetAlarms accepts. The caller
// owns it and must destroy it.
SAFEARRAY* LongArray(std::initializer_list<LONG> values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
  LONG i = 0;
  for (LONG value : values) {
    SafeArrayPutElement(array, &i, &value);
    ++i;
  }
  return array;
}

class OutputObjects : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    // Group 1 gets contexts 0 to 1 and group 2 gets 2 to 5; the analog output test expects the
    // second range in the DSP's words.
    GroupContexts(0, 0, 1);
    GroupContexts(1, 2, 5);
    AddAlarms(16);
    AddAlarmOutputs(16);
    AddAnalogOutputs(2);
    // The alarm outputs are given a pointer to the alarm object, so that one is initialized first.
    alarm.Initialize(document);
    alarmOutputs.Initialize(16, document, &alarm);
    analogOutputs.Initialize(2, document);
    refresh.Register(new RefreshCounter(&refreshes));
    platform::ComObject<COutputsObject>* made = nullptr;
    ASSERT_EQ(platform::CreateComObject(&made), S_OK);
    made->Initialize(&alarmOutputs, &refresh);
    outputs.Attach(made);
    platform::ComObject<CAnalogOutputsObject>* analog = nullptr;
    ASSERT_EQ(platform::CreateComObject(&analog), S_OK);
    analog->Initialize(&analogOutputs, &refresh);
    analogs.Attach(analog);
  }
  // The collections hold pointers to the fixture's members, so they are released before the
  // document and the class registration go.
  void TearDown() override {
    outputs = nullptr;
    analogs = nullptr;
    InstrumentTest::TearDown();
  }
  iu::IOutputPtr Record(LONG item) {
    iu::IOutputPtr record;
    EXPECT_EQ(outputs->get_Item(item, &record), S_OK);
    return record;
  }
  // The array is destroyed right after the call, so the record has to keep its own copy of the
  // numbers for the later programming.
  void SetAlarms(LONG item, std::initializer_list<LONG> alarms) {
    SAFEARRAY* array = LongArray(alarms);
    ASSERT_EQ(Record(item)->SetAlarms(&array), S_OK);
    SafeArrayDestroy(array);
  }
  // Takes the document's index from 0, whereas Record and SetAlarms take the client's number from
  // 1: SetAlarms(1, ...) shows up in Mask(0).
  DWORD Mask(ULONG output) { return setup->GetAlarmOutputValue(output)->GetAlarmAssociatedBitMaskValue(); }
  iu::IReservationPtr Reservation(const char16_t* shortText, const char16_t* longText) {
    iu::IReservationPtr reservation;
    EXPECT_EQ(reservation.CreateInstance(iu::CLSID_Reservation), S_OK);
    EXPECT_EQ(reservation->put_ShortDescription(_bstr_t(shortText)), S_OK);
    EXPECT_EQ(reservation->put_LongDescription(_bstr_t(longText)), S_OK);
    return reservation;
  }

  CAlarmUltrasound alarm;
  CAlarmOutputUltrasound alarmOutputs;
  CAnalogOutputUltrasound analogOutputs;
  CMultiCastEvent<unsigned int, long> refresh;
  int refreshes = 0;
  iu::IOutputsPtr outputs;
  iu::IAnalogOutputsPtr analogs;
};

TEST_F(OutputObjects, AFreshCollectionProgramsTheInitialRecordIntoEveryOutput) {
  for (ULONG o = 0; o < 16; ++o) {
    // Values other than the initial record's, so the checks below can only pass if programming
    // overwrote them.
    ASSERT_EQ(setup->GetAlarmOutputValue(o)->SetAlarmAssociatedBitMask(0b10), S_OK);
    ASSERT_EQ(setup->GetAlarmOutputValue(o)->SetCount(5), S_OK);
  }
  LONG count = 0;
  ASSERT_EQ(outputs->get_Count(&count), S_OK);
  EXPECT_EQ(count, 16);
  ASSERT_EQ(outputs->ProgramOutputs(), S_OK);
  EXPECT_EQ(refreshes, 1);
  for (ULONG o = 0; o < 16; ++o) {
    IAlarmOutputPtr stored = setup->GetAlarmOutputValue(o);
    EXPECT_EQ(stored->GetAlarmAssociatedBitMaskValue(), 0u) << o;
    EXPECT_EQ(stored->GetCountValue(), 1u) << o;
    EXPECT_DOUBLE_EQ(stored->GetTTLIntervalValue(), 0.0);
    EXPECT_DOUBLE_EQ(stored->GetTTLDurationValue(), 0.1);
    EXPECT_EQ(stored->GetAudioOnValue(), 0);
    EXPECT_EQ(stored->GetBuzzerOnValue(), 0);
    // The duration of 0.1 s reaches the DSP as 0.1 * 1000 = 100.
    EXPECT_EQ(Dsp().alarmOutputs.at(o)[6], 100u) << "100 ms hold";
  }
}

TEST_F(OutputObjects, AlarmListsToggleTheirAlarmsInOrder) {
  struct Case {
    std::initializer_list<LONG> alarms;
    DWORD mask;
  };
  // Alarm n is bit n - 1, and naming it again takes it out: {2, 2} ends at 0. A 0 drops what came
  // before it, so {1, 0, 3} leaves only alarm 3, 0b100. {4, 1} gives 0b1000 + 0b1 = 0b1001.
  const Case cases[] = {{{2, 2}, 0}, {{1, 0, 3}, 0b100}, {{4, 1}, 0b1001}, {{}, 0}};
  for (const Case& c : cases) {
    // Alarms 5 and 6 are bound beforehand to show that a new list replaces the old binding instead
    // of adding to it.
    ASSERT_EQ(setup->GetAlarmOutputValue(0)->SetAlarmAssociatedBitMask(0b110000), S_OK);
    SetAlarms(1, c.alarms);
    ASSERT_EQ(outputs->ProgramOutputs(), S_OK);
    EXPECT_EQ(Mask(0), c.mask);
  }
  // Sixteen entries on an output bound to every alarm: unchanged, whatever they repeat.
  ASSERT_EQ(outputs->ProgramOutputs(), S_OK);
  ASSERT_EQ(setup->GetAlarmOutputValue(0)->SetAlarmAssociatedBitMask(0xFFFF), S_OK);
  SetAlarms(1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  // The programming just above has already settled the other outputs, so a message counted from
  // here on could only come from this list.
  const unsigned before = link.Dsp().MessagesTaken();
  ASSERT_EQ(outputs->ProgramOutputs(), S_OK);
  EXPECT_EQ(Mask(0), 0xFFFFu);
  EXPECT_EQ(link.Dsp().MessagesTaken(), before) << "nothing changed, nothing programmed";
}

TEST_F(OutputObjects, AudioOnTakesTheFirstFrequencyOfTheBoard) {
  // A frequency stored earlier does not survive: switching audio on through the record replaces
  // 5000 with 300.
  ASSERT_EQ(setup->GetAlarmOutputValue(3)->SetAudioFrequency(5000.0), S_OK);
  ASSERT_EQ(Record(4)->put_AudioOn(VARIANT_TRUE), S_OK);
  ASSERT_EQ(outputs->ProgramOutputs(), S_OK);
  EXPECT_DOUBLE_EQ(setup->GetAlarmOutputValue(3)->GetAudioFrequencyValue(), 300.0);
  EXPECT_EQ(setup->GetAlarmOutputValue(3)->GetAudioOnValue(), 1);
}

TEST_F(OutputObjects, RecordValuesTheInstrumentRefuses) {
  ASSERT_EQ(Record(2)->put_Count(0), S_OK) << "the record holds it";
  EXPECT_EQ(Record(2)->put_Count(-1), E_INVALIDARG);
  // Records are programmed in order and the first refusal ends the run, so output 1 is done and
  // output 2 is not.
  EXPECT_EQ(outputs->ProgramOutputs(), kCount);
  EXPECT_EQ(refreshes, 0) << "no refresh after a failure";
  EXPECT_EQ(Mask(0), 0u);
  EXPECT_EQ(setup->GetAlarmOutputValue(0)->GetCountValue(), 1u) << "the outputs before it are programmed";
  ASSERT_EQ(Record(2)->put_Count(1), S_OK);
  iu::IOutputPtr extra;
  // This is the seventeenth record for sixteen outputs; adding it succeeds, and only programming
  // finds that it has no output.
  ASSERT_EQ(outputs->Add(&extra), S_OK);
  EXPECT_EQ(outputs->ProgramOutputs(), kOutputIndex) << "more records than the document has outputs";
}

TEST_F(OutputObjects, ItemsAlarmArraysAndOutParameters) {
  iu::IOutputPtr first, zero;
  ASSERT_EQ(outputs->get_Item(1, &first), S_OK);
  ASSERT_EQ(outputs->get_Item(0, &zero), S_OK);
  // Item 0 and item 1 are the same record.
  EXPECT_EQ(first.GetInterfacePtr(), zero.GetInterfacePtr());
  // A marker that is never dereferenced; it shows that a failing get_Item leaves the caller's
  // pointer as it was.
  iu::IOutput* untouched = reinterpret_cast<iu::IOutput*>(0x1);
  EXPECT_EQ(outputs->get_Item(17, &untouched), E_FAIL);
  EXPECT_EQ(untouched, reinterpret_cast<iu::IOutput*>(0x1));
  EXPECT_EQ(outputs->get_Item(1, nullptr), E_POINTER);

  SAFEARRAY* array = reinterpret_cast<SAFEARRAY*>(0x1);
  ASSERT_EQ(first->GetAlarms(&array), S_OK);
  ASSERT_NE(array, nullptr);
  LONG upper = 0;
  SafeArrayGetUBound(array, 1, &upper);
  // The upper bound is the lower bound plus the size minus 1, here 0 + 0 - 1.
  EXPECT_EQ(upper, -1) << "an empty list is an empty array";
  SafeArrayDestroy(array);
  SetAlarms(1, {3, 7});
  ASSERT_EQ(first->GetAlarms(&array), S_OK);
  LONG index = 1, value = 0;
  SafeArrayGetElement(array, &index, &value);
  EXPECT_EQ(value, 7);
  // Each successful GetAlarms hands the caller an array that the caller must destroy.
  SafeArrayDestroy(array);
  EXPECT_EQ(first->GetAlarms(nullptr), E_INVALIDARG);
  SAFEARRAY* wrong = SafeArrayCreateVector(VT_I2, 0, 2);
  EXPECT_EQ(first->SetAlarms(&wrong), E_INVALIDARG) << "2-byte elements";
  SafeArrayDestroy(wrong);
  EXPECT_EQ(first->SetAlarms(nullptr), S_OK);
}

TEST_F(OutputObjects, ReserveForceAndRelease) {
  iu::IReservationPtr station = Reservation(u"Station 4", u"Remote inspection station 4");
  // Differs from station only in the case of one letter in the long description, which is enough
  // to make it another reservation.
  iu::IReservationPtr other = Reservation(u"Station 4", u"remote inspection station 4");
  // Starts as true so that the false read next must have been written by the call.
  VARIANT_BOOL reserved = VARIANT_TRUE;
  ASSERT_EQ(outputs->get_Reserved(3, &reserved), S_OK);
  EXPECT_EQ(reserved, VARIANT_FALSE);
  ASSERT_EQ(outputs->Reserve(3, station), S_OK);
  EXPECT_EQ(refreshes, 1);
  ASSERT_EQ(outputs->get_Reserved(3, &reserved), S_OK);
  EXPECT_EQ(reserved, VARIANT_TRUE);
  EXPECT_EQ(outputs->Reserve(3, other), kAlreadyReserved);
  EXPECT_EQ(outputs->Force(3, other, VARIANT_TRUE), kNotReserved) << "reserved by another record";
  ASSERT_EQ(outputs->Force(3, station, VARIANT_TRUE), S_OK);
  // Forcing output 3 sends the DSP its zero-based number, 2.
  EXPECT_EQ(Dsp().alarmTriggers, (Words{2}));
  EXPECT_EQ(outputs->Force(17, station, VARIANT_TRUE), kOutputIndex) << "past the collection";
  EXPECT_EQ(outputs->Force(3, nullptr, VARIANT_TRUE), E_POINTER);
  EXPECT_EQ(outputs->UnReserve(3, other), kDiffers);
  ASSERT_EQ(outputs->UnReserve(3, station), S_OK);
  EXPECT_EQ(outputs->UnReserve(3, station), S_OK) << "a free output: nothing happens";
  // The same number past the end gives a different code here than from Force.
  EXPECT_EQ(outputs->get_Reserved(17, &reserved), E_UNEXPECTED);
  ASSERT_EQ(outputs->get_Reserved(0, &reserved), S_OK) << "output 0 reaches the instrument as no output";
  EXPECT_EQ(reserved, VARIANT_FALSE);
  EXPECT_EQ(outputs->Reserve(0, station), kOutputIndex);
}

TEST_F(OutputObjects, ShortDescriptionsHoldThirtyOneCharacters) {
  iu::IReservationPtr reservation;
  ASSERT_EQ(reservation.CreateInstance(iu::CLSID_Reservation), S_OK);
  EXPECT_EQ(reservation->put_ShortDescription(_bstr_t(u"0123456789012345678901234567890")), S_OK);
  // This text has 32 characters, one too many; the length read back below shows that the refused
  // text did not replace the 31 characters stored before.
  EXPECT_EQ(reservation->put_ShortDescription(_bstr_t(u"01234567890123456789012345678901")), kCharacters);
  BSTR text = nullptr;
  ASSERT_EQ(reservation->get_ShortDescription(&text), S_OK);
  EXPECT_EQ(SysStringLen(text), 31u);
  SysFreeString(text);
  EXPECT_EQ(reservation->put_LongDescription(nullptr), S_OK);
}

TEST_F(OutputObjects, AnalogOutputsProgramTheirGroupAndData) {
  iu::IAnalogOutputPtr second;
  ASSERT_EQ(analogs->get_Item(2, &second), S_OK);
  EXPECT_EQ(second->put_Group(0), E_INVALIDARG);
  ASSERT_EQ(second->put_Group(2), S_OK);
  ASSERT_EQ(second->put_Data(iu::PositionGateB), S_OK);
  ASSERT_EQ(analogs->ProgramAnalogOutputs(), S_OK);
  // Item 2 is the DSP's output 1. The middle words, 2 and 5, are the first and last context of
  // group 2 from SetUp.
  EXPECT_EQ(Dsp().analogOutputs.at(1), (Words{1, 2, 5, 2}));
  EXPECT_EQ(refreshes, 1);
  // The record takes a data value outside the known ones, and programming refuses it. Group 0, by
  // contrast, is refused by put_Group itself.
  ASSERT_EQ(second->put_Data(static_cast<iu::EAnalogOutputData>(7)), S_OK);
  EXPECT_EQ(analogs->ProgramAnalogOutputs(), E_INVALIDARG);
  ASSERT_EQ(second->put_Data(iu::Thickness), S_OK);
  // The record accepts group 3 as well; whether the group exists is checked when programming.
  ASSERT_EQ(second->put_Group(3), S_OK);
  EXPECT_EQ(analogs->ProgramAnalogOutputs(), kGroup);
}

TEST_F(OutputObjects, AnUnattachedCollectionKeepsItsRecordsButCannotProgram) {
  iu::IOutputsPtr detached;
  ASSERT_EQ(detached.CreateInstance(iu::CLSID_Outputs), S_OK);
  iu::IOutputPtr record;
  ASSERT_EQ(detached->Add(&record), S_OK);
  // The missing instrument matters only when there is a record to program: with one record the
  // call fails, and after Clear it succeeds.
  EXPECT_EQ(detached->ProgramOutputs(), E_POINTER);
  EXPECT_EQ(detached->Clear(), S_OK);
  // Starts away from 0 so that the count read back must come from the call.
  LONG count = 5;
  ASSERT_EQ(detached->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(detached->ProgramOutputs(), S_OK) << "nothing to program";
}

}  // namespace
