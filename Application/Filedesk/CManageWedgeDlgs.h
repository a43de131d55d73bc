// The wedge managers: phased-array (".tpw") and conventional (".tuw") wedge files, with the angle
// and one offset every wedge has and each kind's own fields in Edit mode.
#pragma once

#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Fileformats/CUT_UTWedgeInformation.h"
#include "Application/Filedesk/CManageProbeWedgeBase.h"

class CManageWedgeBase : public CManageProbeWedgeBase {
 public:
  static constexpr UINT kAngleId = 30017;
  static constexpr UINT kOffsetId = 30018;

  CManageWedgeBase(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount, const CString& tempFolder,
                   const CString& initialName, const double& unitFactor, const CString& unitName,
                   const double& secondFactor, const CString& secondUnit, const bool& inch,
                   const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex, const CString& memoryFolder,
                   CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                   const EMouseMode* mouseMode, void* const& keyboard, const unsigned long& fileVersion,
                   const CString& previewTemplatePath);

  BOOL OnInitDialog() override;

 protected:
  virtual UINT GetOffsetCaptionId() const = 0;
  // The primary offset lies behind the wedge's front, at most 0.
  virtual double MaxOffset() const { return 0; }
  virtual void FillAngleField() = 0;
  virtual void FillOffsetField() = 0;
  virtual CString ReadWedgeModel(const CString& path) = 0;
  virtual void CreateFields() = 0;
  // The wedge preview page of the kind; false when the file holds no wedge.
  virtual bool BuildWedgePage(const CString& path, CString* page) = 0;

  bool MayDeleteReadOnly() override { return true; }
  void GetImportExportItems(
      CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*>& items) override;
  void GetItemPrefix(const CString& path, CString* prefix) override;
  void AfterEnterEditMode() override;
  void ShowWedgePreview(const CString& path, bool* shown) override;
  void OnEditModeKey(UINT key) override;

  double m_dSecondFactor;
  CString m_strSecondUnit;
  CVQDControl* m_pAngle = nullptr;
  CVQDControl* m_pOffset = nullptr;
};

class CManageWedgePADlg : public CManageWedgeBase {
 public:
  static constexpr UINT kOrientationId = 30019;
  static constexpr UINT kVelocityId = 30020;
  static constexpr UINT kSecondaryOffsetId = 30021;
  static constexpr UINT kHeightId = 30022;

  using CManageWedgeBase::CManageWedgeBase;

 protected:
  UINT GetOffsetCaptionId() const override;
  void FillAngleField() override;
  void FillOffsetField() override;
  CString ReadWedgeModel(const CString& path) override;
  void CreateFields() override;
  bool BuildWedgePage(const CString& path, CString* page) override;
  bool LoadItemForEdit() override;
  void SaveEditedItem(const CString& path) override;
  bool CreateItemFile(const CString& serialNumber, const CString& path) override;
  int WriteSerialNumber(const CString& path, const CString& serialNumber) override;
  void OnModelToggle() override;
  void OnEditModeKey(UINT key) override;
  void OnEditModeNavigation(UINT key, UINT id) override;

 private:
  CVQDControl* m_pOrientation = nullptr;
  CVQDControl* m_pVelocity = nullptr;
  CVQDControl* m_pSecondaryOffset = nullptr;
  CVQDControl* m_pHeight = nullptr;
  CUT_PAWedgeInformation m_Wedge;
};

class CManageWedgeUTDlg : public CManageWedgeBase {
 public:
  static constexpr UINT kProbeDelayId = 30019;
  static constexpr UINT kWaveTypeId = 30020;

  using CManageWedgeBase::CManageWedgeBase;

 protected:
  UINT GetOffsetCaptionId() const override;
  // The files hold reference points on both sides of the exit point; none is clipped.
  double MaxOffset() const override { return m_dUnitFactor; }
  void FillAngleField() override;
  void FillOffsetField() override;
  CString ReadWedgeModel(const CString& path) override;
  void CreateFields() override;
  bool BuildWedgePage(const CString& path, CString* page) override;
  bool LoadItemForEdit() override;
  void SaveEditedItem(const CString& path) override;
  bool CreateItemFile(const CString& serialNumber, const CString& path) override;
  int WriteSerialNumber(const CString& path, const CString& serialNumber) override;
  void OnModelToggle() override;
  void OnEditModeKey(UINT key) override;
  void OnEditModeNavigation(UINT key, UINT id) override;

 private:
  CVQDControl* m_pProbeDelay = nullptr;
  CVQDControl* m_pWaveType = nullptr;
  CUT_UTWedgeInformation m_Wedge;
};
