// A conventional main view whose services the gateway's objects call are watched: each call is
// written into a log, with what it was given, and answers what the test sets.
#pragma once

#include <string>
#include <vector>

#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CMainViews.h"
#include "InstrumentUltrasound.h"
#include "Platform/Kernel/Text.h"

namespace viewbroker_test {

// The overrides stand in for the real services, except the device selection, which also runs the
// base class. The tests compare the log entries literally, so a changed name or argument format
// here breaks their expected lists.
class CGatewayView : public CUTMainView {
 public:
  // Entries stay in call order and pile up until a test clears them.
  std::vector<std::string> calls;
  // Given as the answer of both patch calls.
  bool patchChanged = false;
  // SetFilenameTemplate overwrites this, so a later get returns what was set.
  CString filenameTemplate = u"Data####";
  // Start, end and resolution, in this order, of the latest patch call of either kind.
  double patch[3] = {};
  InstrumentUltrasound::EPatchValue which = InstrumentUltrasound::Start;

  using CVQDViewClass::m_storageInformation;
  using CVQDViewClass::m_userPause;
  bool RemoteControl() const { return IsRemoteControlOn(); }

  // The base class only gets a plain pointer, while this class owns the object. Both must change
  // together: a second call destroys the earlier object and then redirects the pointer.
  void UseStorage(const CString& root) {
    m_storage = std::make_unique<CStorageInformationUltrasound>(root);
    m_storageInformation = m_storage.get();
  }
  // Members of this class are destroyed before the base destructor runs, so the base must not keep
  // a pointer to the storage information.
  ~CGatewayView() override { m_storageInformation = nullptr; }

  void UpdateParam(const bool& describe) override { Note(describe ? "UpdateParam(true)" : "UpdateParam(false)"); }
  void UpdateContextualReadings() override { Note(IsDisplayCustomAlarms() ? "Readings(shown)" : "Readings(hidden)"); }
  // Nothing is loaded and success is always answered; the two flags are not logged.
  bool LoadSetup(CString name, const bool&, const bool&) override {
    Note("LoadSetup(" + platform::ToUtf8(name.GetString()) + ")");
    return true;
  }
  void GetFilenameTemplate(CString& text) override {
    Note("GetFilenameTemplate");
    text = filenameTemplate;
  }
  bool SetFilenameTemplate(const CString& text) override {
    Note("SetFilenameTemplate(" + platform::ToUtf8(text.GetString()) + ")");
    filenameTemplate = text;
    return true;
  }
  // A fixed path that does not follow the template.
  CString GetNextDataPathAndFilename() override {
    Note("GetNextDataPathAndFilename");
    return u"\\Storage Card\\Data0001.tud";
  }
  void PatchScanChange(const double& start, const double& end, const double& resolution,
                       const InstrumentUltrasound::EPatchValue& value, bool* changed) override {
    Patch("PatchScanChange", start, end, resolution, value, changed);
  }
  void PatchIndexChange(const double& start, const double& end, const double& resolution,
                        const InstrumentUltrasound::EPatchValue& value, bool* changed) override {
    Patch("PatchIndexChange", start, end, resolution, value, changed);
  }
  // What the view told the user (the internal memory's file kinds), kept instead of shown.
  std::vector<CString> shown;
  void ShowOkMessage(const CString& text) override { shown.push_back(text); }
  // Logged first and then really carried out, so the chosen device changes and anything the base
  // class logs comes after this entry. The device appears as its number, as in Select(1).
  bool OnStorageDeviceSelectionChange(const CStorageInformation::TStorageDevice& device) override {
    Note("Select(" + std::to_string(device) + ")");
    return CUTMainView::OnStorageDeviceSelectionChange(device);
  }

 protected:
  void SaveData() override { Note("SaveData"); }
  void AcqClear() override { Note("AcqClear"); }
  void ShowSaveMessage(UINT id) override { Note("SaveMessage(" + std::to_string(id) + ")"); }
  // The prefix records whether remote control was on at the moment of the report. Only the text is
  // kept.
  void ReportProblem(const WCHAR*, unsigned long, const CString& text) override {
    Note(std::string(IsRemoteControlOn() ? "RemoteProblem(" : "Problem(") + platform::ToUtf8(text.GetString()) + ")");
  }

 private:
  void Note(const std::string& call) { calls.push_back(call); }
  void Patch(const char* name, const double& start, const double& end, const double& resolution,
             const InstrumentUltrasound::EPatchValue& value, bool* changed) {
    Note(name);
    patch[0] = start;
    patch[1] = end;
    patch[2] = resolution;
    which = value;
    *changed = patchChanged;
  }
  std::unique_ptr<CStorageInformationUltrasound> m_storage;
};

}  // namespace viewbroker_test
