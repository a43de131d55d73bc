// The conventional (UT) and phased-array (PA) main views of the ultrasound application.
#pragma once

#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

class CUTMainView : public CVQDUTViewClass2 {
 public:
  // The UT module's greatest pulse repetition frequency, Hz.
  static constexpr unsigned long kMaxPRF = 10000;
  static constexpr unsigned long kTimePRF = 60;

  CUTMainView();
  ~CUTMainView() override;
  void Init() override;
  void Uninit() override;

  // 0 on the conventional module, 2 on the UT module of a board that has both.
  void SetDualBoard(bool dual) { m_dualBoard = dual; }
  bool GenerateLaw(IHXTIFF50* root, const unsigned long& group) override;
  unsigned long ComputeOptimumPRF() override;
  // A conventional group: every context fires as a conventional channel.
  bool InitGroupUltrasoundMode(IGroupUT* group) override;
  // The A-scan and the B-scan.
  long GetDefaultLayout() const override;
  // Mode Auto (0); the point quantity is left as it is.
  void GetDefaultAScanPointQty(unsigned long* points, int* mode) override;
  // The band-pass filter list of the Receiver submenu, its position that of the current
  // context's filter; FilterNumberAt gives the filter number of a list position.
  void SetFilterControl(CVQDControl* control) override;
  void UpdateFilterControl(CVQDControl* control) override;
  static unsigned char FilterNumberAt(unsigned char position);

 protected:
  void InitMenuID() override;
  void SetMenuControl(CVQDControl* menu) override;
  // Group and Calibration, then three empty buttons.
  void SetSubMenuControlWizard() override;
  int GetWizardCalibrationSubMenu() const override { return 1; }
  // The compact settings menu's fifth button is the Beam submenu.
  void UpdateMenuUltrasoundSettingsSubMenu() override;

 private:
  bool m_dualBoard = false;
};

class CPAMainView : public CVQDUTViewClass2 {
 public:
  static constexpr unsigned long kMaxPRF = 20000;
  static constexpr unsigned long kAScanPoints = 320;
  static constexpr int kPointQtyMode320 = ePointQtyMode320;

  CPAMainView();
  ~CPAMainView() override;
  void Init() override;
  void Uninit() override;

  // The group's laws from its probe, wedge and calculator; false, with the reason reported,
  // when none can be made.
  bool GenerateLaw(IHXTIFF50* root, const unsigned long& group) override;
  unsigned long ComputeOptimumPRF() override;
  // A phased-array group: every context fires a focal law; a group that steers to one angle
  // only sweeps the sector of kSectorStart to kSectorStop degrees by 1 degree.
  static constexpr double kSectorStart = -30, kSectorStop = 30;
  bool InitGroupUltrasoundMode(IGroupUT* group) override;
  // The A-scan and the S-scan.
  long GetDefaultLayout() const override;
  void GetDefaultAScanPointQty(unsigned long* points, int* mode) override;
  void ResumeAcquisition() override;
  const CString& GetLastLawFailure() const { return m_lastLawFailure; }
  // A new group after the last: a copy of the source group (the current one for -1, after the
  // user agreed), unless its laws would pass the instrument's contexts or the DSP's points; else
  // an array group of one law. Its contexts follow the last group's, and its laws go to the DSP. True when the
  // source was copied; false, with nothing added, past the instrument's groups.
  bool AddGroupToHXTIFF(long sourceGroup) override;

 protected:
  void InitMenuID() override;
  void SetMenuControl(CVQDControl* menu) override;
  // Group, Focal Law and Calibration, then two empty buttons.
  void SetSubMenuControlWizard() override;
  int GetWizardCalibrationSubMenu() const override { return 2; }
  // The group wizard's last page also offers Continue, on to the focal-law wizard.
  void EnterGroupWizardStep_Accept(const CString& title) override;
  bool LeaveGroupWizardStep_Accept(const EWizardEvent& event) override;
  void LeaveGroupWizardAndContinueNextWizard() override;

 private:
  CString m_lastLawFailure;
};
