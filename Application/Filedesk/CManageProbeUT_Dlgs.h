// The phased-array (".tpp") and conventional (".tup") probe managers: their fields in Edit mode,
// the probe files read and written through their records.
#pragma once

#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_UTProbeInformation.h"
#include "Application/Filedesk/CManageProbeBase.h"

class CManageProbeUT_PADlg : public CManageProbeUT_Base {
 public:
  static constexpr UINT kRefPointId = 30018;
  static constexpr UINT kProbeTypeId = 30019;
  static constexpr UINT kElementQtyId = 30020;
  static constexpr UINT kPitchId = 30021;
  // A pitch above this may not draw well in an S-scan.
  static constexpr double kWidePitch = 0.01;

  using CManageProbeUT_Base::CManageProbeUT_Base;

  // List item of the probe type list for a record's type, and the type each item writes.
  static int ListItemOfType(int type);
  static int TypeOfListItem(int item);

 protected:
  void CreateFields() override;
  CString ReadProbeModel(const CString& path) override;
  double GetProbeFrequencyMHz() override;
  void ResetProbeFrequency() override;
  bool LoadItemForEdit() override;
  void SaveEditedItem(const CString& path) override;
  bool CreateItemFile(const CString& serialNumber, const CString& path) override;
  int WriteSerialNumber(const CString& path, const CString& serialNumber) override;
  void OnModelToggle() override;
  void OnEditModeKey(UINT key) override;
  void OnEditModeNavigation(UINT key, UINT id) override;
  bool BuildProbePage(const CString& path, CString* page) override;

 private:
  CVQDControl* m_pRefPoint = nullptr;
  CVQDControl* m_pProbeType = nullptr;
  CVQDControl* m_pElementQty = nullptr;
  CVQDControl* m_pPitch = nullptr;
  CUT_PAProbeInformation m_Probe;
};

class CManageProbeUT_UTDlg : public CManageProbeUT_Base {
 public:
  static constexpr UINT kElementSizeId = 30018;

  using CManageProbeUT_Base::CManageProbeUT_Base;

 protected:
  void CreateFields() override;
  CString ReadProbeModel(const CString& path) override;
  double GetProbeFrequencyMHz() override;
  void ResetProbeFrequency() override;
  bool LoadItemForEdit() override;
  void SaveEditedItem(const CString& path) override;
  bool CreateItemFile(const CString& serialNumber, const CString& path) override;
  int WriteSerialNumber(const CString& path, const CString& serialNumber) override;
  void OnModelToggle() override;
  void OnEditModeKey(UINT key) override;
  void OnEditModeNavigation(UINT key, UINT id) override;
  bool BuildProbePage(const CString& path, CString* page) override;

 private:
  CVQDControl* m_pElementSize = nullptr;
  CUT_UTProbeInformation m_Probe;
};
