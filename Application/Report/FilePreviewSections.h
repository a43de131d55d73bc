// The sections of the probe and wedge previews: the parameters of one probe or wedge record.
#pragma once

#include "Application/Report/CReportSection.h"

// Declares sections that each print one record, in two families with a shared base and one
// independent class. CProbeSection and CWedgeSection implement GetTitle and GetValue once and
// leave the differences to virtual hooks, which the PA and UT classes fill in from their own
// record type. A caller gives a section its record and units through SetProbe, SetWedge or
// SetCharacterization before asking for values. The sections keep plain pointers and do not own
// the records, so a record must stay alive while its section is in use.
class CUT_PAProbeInformation;
class CUT_UTProbeInformation;
class CUT_PAWedgeInformation;
class CUT_UTWedgeInformation;
class CUTProbeCharacterisation2;

// Abstract: the text getters are pure so that each kind can read its own record type, while
// GetValue decides which getter a keyword needs and writes what it returns.
class CProbeSection : public CReportSection {
 public:
  CProbeSection();
  void SetUnits(double unitFactor, const CString& unitName);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;
  virtual void GetModelText(CString& text) = 0;
  virtual void GetSerialNumberText(CString& text) = 0;
  virtual void GetTypeText(CString& text) = 0;
  virtual void GetFrequencyText(CString& text) = 0;

 protected:
  // A length in metres with the section's decimals and the display unit.
  CString Length(double metres) const;
  // The keywords of one probe kind; false for a keyword the kind does not have.
  virtual bool GetOwnTitle(const CString& keyword) = 0;
  // On true the value has already been written to the page, so the caller must not write again; on
  // false nothing has been written.
  virtual bool GetOwnValue(const CString& keyword) = 0;

  // Multiplies metres into the display unit; the default 1000 gives millimetres. The unit name
  // starts empty, so SetUnits has to supply both together.
  double m_unitFactor = 1000.0;
  CString m_unitName;
};

class CPAProbeSection : public CProbeSection {
 public:
  void SetProbe(const CUT_PAProbeInformation* probe, double unitFactor, const CString& unitName);
  void GetModelText(CString& text) override;
  void GetSerialNumberText(CString& text) override;
  void GetTypeText(CString& text) override;
  void GetFrequencyText(CString& text) override;

 private:
  bool GetOwnTitle(const CString& keyword) override;
  bool GetOwnValue(const CString& keyword) override;
  // Null until SetProbe; the value getters use it unchecked.
  const CUT_PAProbeInformation* m_probe = nullptr;
};

class CUTProbeSection : public CProbeSection {
 public:
  void SetProbe(const CUT_UTProbeInformation* probe, double unitFactor, const CString& unitName);
  void GetModelText(CString& text) override;
  void GetSerialNumberText(CString& text) override;
  void GetTypeText(CString& text) override;
  void GetFrequencyText(CString& text) override;

 private:
  bool GetOwnTitle(const CString& keyword) override;
  bool GetOwnValue(const CString& keyword) override;
  const CUT_UTProbeInformation* m_probe = nullptr;
};

// Built like CProbeSection, with an angle in place of type and frequency. SetUnits is protected
// here, so units arrive through SetWedge.
class CWedgeSection : public CReportSection {
 public:
  CWedgeSection();
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;
  virtual void GetModelText(CString& text) = 0;
  virtual void GetSerialNumberText(CString& text) = 0;
  virtual void GetAngleText(CString& text) = 0;

 protected:
  void SetUnits(double unitFactor, const CString& unitName, bool threeDecimals);
  CString Length(double metres) const;
  virtual bool GetOwnTitle(const CString& keyword) = 0;
  virtual bool GetOwnValue(const CString& keyword) = 0;

  double m_unitFactor = 1000.0;
  CString m_unitName;
  // Chooses inches per microsecond over m/s for the velocity in CPAWedgeSection. Lengths do not
  // look at it.
  bool m_threeDecimals = false;
};

class CPAWedgeSection : public CWedgeSection {
 public:
  void SetWedge(const CUT_PAWedgeInformation* wedge, double unitFactor, const CString& unitName, bool threeDecimals);
  void GetModelText(CString& text) override;
  void GetSerialNumberText(CString& text) override;
  void GetAngleText(CString& text) override;

 private:
  bool GetOwnTitle(const CString& keyword) override;
  bool GetOwnValue(const CString& keyword) override;
  const CUT_PAWedgeInformation* m_wedge = nullptr;
};

class CUTWedgeSection : public CWedgeSection {
 public:
  void SetWedge(const CUT_UTWedgeInformation* wedge, double unitFactor, const CString& unitName, bool threeDecimals);
  void GetModelText(CString& text) override;
  void GetSerialNumberText(CString& text) override;
  void GetAngleText(CString& text) override;

 private:
  bool GetOwnTitle(const CString& keyword) override;
  bool GetOwnValue(const CString& keyword) override;
  const CUT_UTWedgeInformation* m_wedge = nullptr;
};

// The characterisation of a probe, from the ".crs" file beside it; every value is "N/A" without one.
class CProbeCharacterizationSection : public CReportSection {
 public:
  CProbeCharacterizationSection();
  void SetCharacterization(const CUTProbeCharacterisation2* record, const CString& folder,
                           const CString& probeSerialNumber);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  // Null is a valid state here, unlike in the probe and wedge sections, and means that there is no
  // characterisation to show.
  const CUTProbeCharacterisation2* m_record = nullptr;
  // The folder and the serial number together form the path of the A-scan image; no other keyword
  // uses them.
  CString m_folder;
  CString m_serialNumber;
};
