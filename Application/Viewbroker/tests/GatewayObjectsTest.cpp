// The five objects of the view gateway bound to a watched main view: what each operation asks of
// the view, what it answers, and what it tells its sinks.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Application/Viewbroker/tests/GatewayFixture.h"
#include "Platform/Registry/Registry.h"

namespace viewbroker_test {
namespace {

using Calls = std::vector<std::string>;

// ---- unbound ------------------------------------------------------------------------------

// Between unbinding and binding again (a mode switch) every call that needs the view fails with
// E_UNEXPECTED and says why, naming the class and the interface.
TEST_F(GatewayTest, EveryCallNeedingTheViewFailsCleanlyWhileUnbound) {
  // The view is bound and then given up, so the calls below go through objects that had a view and
  // lost it. The fixture's interface pointers are still called after Uninitialize, so the objects
  // have to outlive the unbinding.
  Bind();
  container->Uninitialize();
  BSTR text = nullptr;
  double scan = 0, index = 0;
  iu::EInspectionType type{};
  iu::EStorageLocation location{};
  const BSTR name = SysAllocString(u"PC");
  // Each row wraps its call in a closure, so that one loop can run operations with different
  // parameters. The closures capture by reference, so the locals above, the name included, must
  // stay alive until the loop is done. The two identifiers are the class and the interface that
  // the error has to name.
  struct Case {
    const char* what;
    std::function<HRESULT()> call;
    CLSID clsid;
    IID iid;
  } cases[] = {
      {"PauseResume", [&] { return inspection->PauseResume(); }, iu::CLSID_InspectionControl, iu::IID_IInspectionControl},
      {"ClearAll", [&] { return inspection->ClearAll(); }, iu::CLSID_InspectionControl, iu::IID_IInspectionControl},
      {"StopAcquisition", [&] { return inspection->StopAcquisition(); }, iu::CLSID_InspectionControl,
       iu::IID_IInspectionControl},
      {"StartAcquisition", [&] { return inspection->StartAcquisition(); }, iu::CLSID_InspectionControl,
       iu::IID_IInspectionControl},
      {"GetEncoderPositions", [&] { return inspection->GetEncoderPositions(&scan, &index); },
       iu::CLSID_InspectionControl, iu::IID_IInspectionControl},
      {"GetInspectionType", [&] { return inspection->GetInspectionType(&type); }, iu::CLSID_InspectionControl,
       iu::IID_IInspectionControl},
      {"SaveData", [&] { return storage->SaveData(); }, iu::CLSID_StorageControl, iu::IID_IStorageControl},
      {"LoadSetup", [&] { return storage->LoadSetup(name); }, iu::CLSID_StorageControl, iu::IID_IStorageControl},
      {"get_OutputFileName", [&] { return storage->get_OutputFileName(&text); }, iu::CLSID_StorageControl,
       iu::IID_IStorageControl},
      {"put_OutputFileName", [&] { return storage->put_OutputFileName(name); }, iu::CLSID_StorageControl,
       iu::IID_IStorageControl},
      {"get_SetupFileName", [&] { return storage->get_SetupFileName(&text); }, iu::CLSID_StorageControl,
       iu::IID_IStorageControl},
      {"MapRemotePC", [&] { return settings->MapRemotePC(name); }, iu::CLSID_TessivorSettings,
       iu::IID_ITessivorSettings},
      {"UnmapRemotePC", [&] { return settings->UnmapRemotePC(); }, iu::CLSID_TessivorSettings,
       iu::IID_ITessivorSettings},
      {"get_StorageLocation", [&] { return settings->get_StorageLocation(&location); }, iu::CLSID_TessivorSettings,
       iu::IID_ITessivorSettings},
      {"put_StorageLocation", [&] { return settings->put_StorageLocation(iu::DiskOnChip); },
       iu::CLSID_TessivorSettings, iu::IID_ITessivorSettings},
      {"PatchScanChange", [&] { return gateway->PatchScanChange(0, 1, 0.001, iu::End); }, iu::CLSID_ViewGateWay,
       iu::IID_IViewGateWay},
      {"PatchIndexChange", [&] { return gateway->PatchIndexChange(0, 1, 0.001, iu::End); }, iu::CLSID_ViewGateWay,
       iu::IID_IViewGateWay},
      {"DisplayContextualCustomAlarms", [&] { return readings->DisplayContextualCustomAlarms(); },
       iu::CLSID_Readings, iu::IID_IReadings},
      {"HideContextualCustomAlarms", [&] { return readings->HideContextualCustomAlarms(); }, iu::CLSID_Readings,
       iu::IID_IReadings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), E_UNEXPECTED);
    // COM keeps one error object for a thread, so it is fetched right after the call, before the
    // next row can replace it.
    const LeftError error = TakeError();
    ASSERT_TRUE(error.present);
    EXPECT_EQ(error.description, u"Catastrophic failure");
    EXPECT_EQ(error.source, ClsidText(c.clsid)) << "the library is not registered: the class identifier";
    EXPECT_TRUE(IsEqualGUID(error.iid, c.iid));
  }
  // Three of the rows read the name when they run, not when the table is built, so it can only be
  // freed after the loop.
  SysFreeString(name);
  // One check after the loop covers all rows, since the log is not cleared in between. It also
  // shows that binding and unbinding leave no entry of their own.
  EXPECT_EQ(view->calls, Calls{}) << "the view is never reached";
  EXPECT_FALSE(view->RemoteControl());
}

// ---- inspection control -------------------------------------------------------------------

TEST_F(GatewayTest, PauseResumeTogglesAndStopStartOnlyChangeTheOtherState) {
  Bind();
  EXPECT_EQ(view->IsAcquisitionPaused(), 0);
  // Start and stop name the state wanted, so asking for the state already reached answers S_OK and
  // changes nothing. PauseResume has no such target: its result depends on the state before it,
  // here paused, so it resumes.
  EXPECT_EQ(inspection->StartAcquisition(), S_OK);
  EXPECT_EQ(view->IsAcquisitionPaused(), 0) << "running already";
  EXPECT_EQ(inspection->StopAcquisition(), S_OK);
  EXPECT_EQ(view->IsAcquisitionPaused(), 1);
  EXPECT_EQ(inspection->StopAcquisition(), S_OK);
  EXPECT_EQ(view->IsAcquisitionPaused(), 1) << "paused already";
  EXPECT_EQ(inspection->PauseResume(), S_OK);
  EXPECT_EQ(view->IsAcquisitionPaused(), 0);
  // From running, the first call pauses and the second resumes: 0, 1, 0. Only the end state is
  // read.
  EXPECT_EQ(inspection->PauseResume(), S_OK);
  EXPECT_EQ(inspection->PauseResume(), S_OK);
  EXPECT_EQ(view->IsAcquisitionPaused(), 0) << "twice: back to the first state";
  EXPECT_EQ(inspection->ClearAll(), S_OK);
  // The pause changes above leave no entry in the log, because the watched view does not override
  // what they use. The clear is therefore the only entry.
  EXPECT_EQ(view->calls, Calls{"AcqClear"});
}

// The view raises E_POINTER without a setup document; the client gets the system's text for it.
TEST_F(GatewayTest, AFailureOfTheViewReachesTheClientWithItsText) {
  Bind();
  iu::EInspectionType type{};
  // The view is bound here, so the code differs from the E_UNEXPECTED of an unbound object. The
  // code the view raised must come through unchanged and not be folded into a general one.
  EXPECT_EQ(inspection->GetInspectionType(&type), E_POINTER);
  const LeftError error = TakeError();
  ASSERT_TRUE(error.present);
  EXPECT_EQ(error.description, u"Invalid pointer");
  EXPECT_TRUE(IsEqualGUID(error.iid, iu::IID_IInspectionControl));
}

TEST_F(GatewayTest, TypeChangedReachesEverySinkInAdviseOrderAndAFailingSinkStopsNothing) {
  Bind();
  iu::IInspectionControlEx* extended = nullptr;
  ASSERT_EQ(inspection->QueryInterface(iu::IID_IInspectionControlEx, reinterpret_cast<void**>(&extended)), S_OK);
  // An empty sink list is a success, so the caller does not need to know whether anybody listens.
  EXPECT_EQ(extended->OnTypeChanged(), S_OK) << "no sink: nothing to do";

  platform::ComObject<CSink>* first = nullptr;
  platform::ComObject<CSink>* failing = nullptr;
  platform::ComObject<CSink>* last = nullptr;
  Advise(inspection, iu::IID_IInspectionControlEvents, first, "first");
  Advise(inspection, iu::IID_IInspectionControlEvents, failing, "failing", true);
  Advise(inspection, iu::IID_IInspectionControlEvents, last, "last");
  Advise(inspection, iu::IID_IInspectionControlEvents, first, "first");  // twice: told twice
  // The failing sink stands between two others. That "last" is still told shows the loop goes on
  // after an error, and the S_OK shows that the sink's code is not handed to the caller.
  EXPECT_EQ(extended->OnTypeChanged(), S_OK);
  // Registrations are not merged by sink: the second one of "first" is an entry of its own and is
  // served in its own place, after "last", not next to the earlier one.
  EXPECT_EQ(heard.Items(), (Calls{"first:TypeChanged", "failing:TypeChanged", "last:TypeChanged", "first:TypeChanged"}));
  // QueryInterface handed out a reference of its own, which has to be given back; the fixture's
  // reference to the inspection control is a separate one.
  extended->Release();
}

// ---- support of error information ---------------------------------------------------------

TEST_F(GatewayTest, EachObjectDeclaresErrorInformationForItsOwnInterfacesOnly) {
  // No view is bound, since the answer depends on the class of the object alone. IUnknown belongs
  // to every COM object and still gets S_FALSE: the question is whether the methods of an
  // interface leave error information, not whether the object has that interface.
  struct Case {
    const char* object;
    IUnknown* unknown;
    IID iid;
    HRESULT answer;
  } cases[] = {
      {"inspection", inspection, iu::IID_IInspectionControl, S_OK},
      {"inspection", inspection, iu::IID_IInspectionControlEx, S_OK},
      {"inspection", inspection, IID_IUnknown, S_FALSE},
      {"inspection", inspection, IID_IConnectionPointContainer, S_FALSE},
      {"storage", storage, iu::IID_IStorageControl, S_OK},
      {"storage", storage, iu::IID_IStorageControlEx, S_OK},
      {"storage", storage, iu::IID_IInspectionControl, S_FALSE},
      {"settings", settings, iu::IID_ITessivorSettings, S_OK},
      {"settings", settings, IID_IUnknown, S_FALSE},
      {"gateway", gateway, iu::IID_IViewGateWay, S_OK},
      {"gateway", gateway, iu::IID_IReadings, S_FALSE},
      {"readings", readings, iu::IID_IReadings, S_OK},
      {"readings", readings, iu::IID_IViewGateWay, S_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(c.unknown->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
    // S_FALSE is a success code as well, so a SUCCEEDED test could not tell the two answers apart;
    // the exact value is compared.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(c.iid), c.answer);
    support->Release();
  }
}

// ---- storage control ----------------------------------------------------------------------

TEST_F(GatewayTest, SaveAndLoadReachTheViewThroughItsWindowMessages) {
  Bind();
  const BSTR name = SysAllocString(u"\\Storage Card\\Setup\\Weld.tus");
  EXPECT_EQ(storage->SaveData(), S_OK);
  EXPECT_EQ(storage->LoadSetup(name), S_OK);
  SysFreeString(name);
  // The log is read without waiting, so both requests must have reached the view before the calls
  // returned. It holds its own copy of the path, which is why the string could be freed first.
  EXPECT_EQ(view->calls, (Calls{"SaveData", "LoadSetup(\\Storage Card\\Setup\\Weld.tus)"}));
}

TEST_F(GatewayTest, TheOutputFileNameIsTheViewsTemplate) {
  Bind();
  BSTR text = nullptr;
  EXPECT_EQ(storage->get_OutputFileName(&text), S_OK);
  EXPECT_EQ(std::u16string(text), u"Data####");
  // The string returned belongs to the caller, who frees it as COM asks for an outgoing BSTR.
  SysFreeString(text);
  const BSTR next = SysAllocString(u"Weld###");
  // Setting the name makes two calls on the view: the template is stored, then the next data path
  // is asked for. The order matters, as a path asked for first would still belong to the old
  // template.
  EXPECT_EQ(storage->put_OutputFileName(next), S_OK);
  SysFreeString(next);
  EXPECT_EQ(view->calls, (Calls{"GetFilenameTemplate", "SetFilenameTemplate(Weld###)", "GetNextDataPathAndFilename"}));
}

TEST_F(GatewayTest, ASaveRequestSavesAtOnceWithoutSinksAndOnlyTellsThemOtherwise) {
  Bind();
  iu::IStorageControlEx* extended = nullptr;
  ASSERT_EQ(storage->QueryInterface(iu::IID_IStorageControlEx, reinterpret_cast<void**>(&extended)), S_OK);
  // With no sink there is nobody to act on the request, so the object saves by itself. Once a sink
  // is advised below, the same call only notifies, and the log stays at one SaveData instead of
  // two.
  EXPECT_EQ(extended->OnSaveDataRequest(), S_OK);
  EXPECT_EQ(view->calls, Calls{"SaveData"});
  platform::ComObject<CSink>* sink = nullptr;
  Advise(storage, iu::IID_IStorageControlEvents, sink, "extension");
  EXPECT_EQ(extended->OnSaveDataRequest(), S_OK);
  EXPECT_EQ(view->calls, Calls{"SaveData"}) << "the extension saves when it wants to";
  const BSTR file = SysAllocString(u"Weld.tus");
  EXPECT_EQ(extended->OnLoadSetupStarted(file), S_OK);
  SysFreeString(file);
  EXPECT_EQ(heard.Items(), (Calls{"extension:SaveDataRequest", "extension:LoadSetupStarted(Weld.tus)"}));
  extended->Release();
}

TEST_F(GatewayTest, UserFieldsAreRefusedUntilGivenAndANullOneIsRefused) {
  Bind();
  iu::IUserFields* fields = nullptr;
  EXPECT_EQ(storage->get_UserFields(&fields), E_POINTER);
  LeftError error = TakeError();
  EXPECT_EQ(error.description, u"Invalid pointer");
  EXPECT_EQ(fields, nullptr);
  // A null out pointer gets the same code as missing fields. Its error is not taken here; the next
  // one taken follows put_UserFields, and the IStorageControlEx identifier checked there shows
  // that it belongs to that call.
  EXPECT_EQ(storage->get_UserFields(nullptr), E_POINTER);
  iu::IStorageControlEx* extended = nullptr;
  ASSERT_EQ(storage->QueryInterface(iu::IID_IStorageControlEx, reinterpret_cast<void**>(&extended)), S_OK);
  EXPECT_EQ(extended->put_UserFields(nullptr), E_POINTER);
  error = TakeError();
  EXPECT_EQ(error.description, u"Invalid pointer");
  EXPECT_TRUE(IsEqualGUID(error.iid, iu::IID_IStorageControlEx));
  extended->Release();
}

// ---- instrument settings ------------------------------------------------------------------

// The share is mapped under remote control, which the view only holds while the request runs;
// a name that cannot be recorded stops the request before any mapping is tried.
TEST_F(GatewayTest, MappingRunsUnderRemoteControlAndSaysWhenItFailed) {
  Bind();
  const BSTR refused = SysAllocString(u"..\\Server");
  // Both names end in E_FAIL, so the code alone does not tell a refused name from a failed
  // mapping. The log does: it stays empty here and holds one report for the second name.
  EXPECT_EQ(settings->MapRemotePC(refused), E_FAIL);
  SysFreeString(refused);
  EXPECT_FALSE(TakeError().present) << "a failure the object finds itself is only its code";
  EXPECT_EQ(view->calls, Calls{}) << "nothing mapped, nothing shown";
  EXPECT_FALSE(view->RemoteControl());

  // No such computer on the instrument's network: the mapping is tried and fails.
  const BSTR name = SysAllocString(u"INSPECTION-PC");
  EXPECT_EQ(settings->MapRemotePC(name), E_FAIL);
  SysFreeString(name);
  ASSERT_EQ(view->calls.size(), 1u);
  // Searching backwards from position 0 finds the text only at the very start, so this is a prefix
  // test and the rest of the message stays open. The prefix is "RemoteProblem(" only if remote
  // control was on at the moment of the report, which is how a state that is over by the time the
  // call returns can be checked.
  EXPECT_EQ(view->calls[0].rfind("RemoteProblem(The network share of INSPECTION-PC could not be mapped", 0), 0u)
      << view->calls[0];
  EXPECT_FALSE(view->RemoteControl()) << "only while a request runs";
  // The name is recorded although the mapping failed, so recording comes before the attempt and is
  // not undone by it.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\Network", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  WCHAR recorded[64] = {};
  // The size is in bytes, not characters: 128 are offered, and the 13 characters of the name with
  // their terminator take 28.
  DWORD size = sizeof recorded;
  EXPECT_EQ(RegQueryValueEx(key, u"RemotePCName", nullptr, nullptr, reinterpret_cast<BYTE*>(recorded), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(std::u16string(recorded), u"INSPECTION-PC");

  // Emptied so that the single entry expected next can only come from the unmapping.
  view->calls.clear();
  EXPECT_EQ(settings->UnmapRemotePC(), E_FAIL) << "nothing is mapped";
  ASSERT_EQ(view->calls.size(), 1u);
  EXPECT_EQ(view->calls[0].rfind("RemoteProblem(", 0), 0u);
  EXPECT_FALSE(view->RemoteControl());
}

TEST_F(GatewayTest, TheStorageLocationIsOneOfTheThreeDevicesThatAnswer) {
  Bind();
  view->UseStorage(u"\\Storage Card");
  RemoveDirectory(u"\\Network");  // no share mapped
  iu::EStorageLocation location{};
  ASSERT_EQ(settings->get_StorageLocation(&location), S_OK);
  EXPECT_EQ(location, iu::StorageCard);

  // The rows depend on their order, as each starts from the location the one before left. Row 1
  // moves to the flash disk, the three refusals must leave it there, and the last row goes back to
  // the card.
  struct Case {
    LONG asked;
    HRESULT answer;
    iu::EStorageLocation after;
  } cases[] = {
      {1, S_OK, iu::DiskOnChip},     // the internal flash disk answers
      {2, E_FAIL, iu::DiskOnChip},   // no share: nothing changes
      {3, E_FAIL, iu::DiskOnChip},   // a device without a storage location
      {-1, E_FAIL, iu::DiskOnChip},
      {0, S_OK, iu::StorageCard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    view->calls.clear();
    // The cast lets numbers through that are no storage location, such as 3 and -1; the object has
    // to refuse them itself.
    EXPECT_EQ(settings->put_StorageLocation(static_cast<iu::EStorageLocation>(c.asked)), c.answer);
    ASSERT_EQ(settings->get_StorageLocation(&location), S_OK);
    EXPECT_EQ(location, c.after);
    // An accepted request selects the device first and then updates the parameters, so asking for
    // 1 logs Select(1), UpdateParam(true). A refused one stops before the view's selection is
    // reached. Reading the location back adds no entry, so it can be done before the log is
    // compared.
    if (c.answer == S_OK) {
      EXPECT_EQ(view->calls, (Calls{"Select(" + std::to_string(c.asked) + ")", "UpdateParam(true)"}));
    } else {
      EXPECT_EQ(view->calls, Calls{});
    }
  }

  std::filesystem::remove_all(std::filesystem::path(root.path()) / "Storage Card");  // the card is taken out
  // The loop ended on the card, so the location is moved away first; the refusal that follows then
  // has a different location to leave alone. The card was accepted in the last row and is refused
  // now, so its presence is checked at each request and not remembered.
  EXPECT_EQ(settings->put_StorageLocation(iu::DiskOnChip), S_OK);
  EXPECT_EQ(settings->put_StorageLocation(iu::StorageCard), E_FAIL) << "the card is out";
  ASSERT_EQ(settings->get_StorageLocation(&location), S_OK);
  EXPECT_EQ(location, iu::DiskOnChip);

  // The device is set directly on the storage information, past put_StorageLocation, which would
  // refuse it. This is how the getter meets a device it cannot express as a storage location.
  view->m_storageInformation->SetStorageDevice(CStorageInformation::eUSBStorage);
  // A value that differs from the last one read, so that any write by the failing getter would
  // show.
  location = iu::Network;
  EXPECT_EQ(settings->get_StorageLocation(&location), E_UNEXPECTED);
  EXPECT_EQ(location, iu::Network) << "left as it was";
}

// ---- view gateway and readings ------------------------------------------------------------

TEST_F(GatewayTest, APatchChangeChecksTheNextSaveOnlyWhenSomethingChanged) {
  Bind();
  struct Case {
    bool index;
    bool changed;
    Calls calls;
  } cases[] = {
      {false, true, {"PatchScanChange", "SaveMessage(500)", "UpdateParam(true)"}},
      {false, false, {"PatchScanChange", "UpdateParam(true)"}},
      {true, true, {"PatchIndexChange", "SaveMessage(500)", "UpdateParam(true)"}},
      {true, false, {"PatchIndexChange", "UpdateParam(true)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.index ? "index" : "scan") + (c.changed ? " changed" : " unchanged"));
    view->calls.clear();
    // The view hands this back through its out parameter, and it alone decides whether the save
    // message appears. The parameter update follows in either case, and comes last.
    view->patchChanged = c.changed;
    const HRESULT hr = c.index ? gateway->PatchIndexChange(0.01, 0.5, 0.002, iu::Resolution)
                               : gateway->PatchScanChange(0.01, 0.5, 0.002, iu::Resolution);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(view->calls, c.calls);
    // Exact comparison of doubles is right here, since the values are passed on without
    // arithmetic. All three differ, so a swapped pair of arguments would be noticed.
    EXPECT_EQ(view->patch[0], 0.01);
    EXPECT_EQ(view->patch[1], 0.5);
    EXPECT_EQ(view->patch[2], 0.002);
    EXPECT_EQ(view->which, iu::Resolution);
  }
}

TEST_F(GatewayTest, TheCustomAlarmsShownOrHiddenAreRedrawnEachTime) {
  Bind();
  EXPECT_EQ(readings->DisplayContextualCustomAlarms(), S_OK);
  // The flag is already set, yet the readings are updated again: four calls give four entries. The
  // view writes shown or hidden from the flag as it stands during the update, so the log also
  // proves that the flag is changed before the redraw.
  EXPECT_EQ(readings->DisplayContextualCustomAlarms(), S_OK);
  EXPECT_TRUE(view->IsDisplayCustomAlarms());
  EXPECT_EQ(readings->HideContextualCustomAlarms(), S_OK);
  EXPECT_EQ(readings->HideContextualCustomAlarms(), S_OK);
  EXPECT_FALSE(view->IsDisplayCustomAlarms());
  EXPECT_EQ(view->calls, (Calls{"Readings(shown)", "Readings(shown)", "Readings(hidden)", "Readings(hidden)"}));
}

}  // namespace
}  // namespace viewbroker_test
