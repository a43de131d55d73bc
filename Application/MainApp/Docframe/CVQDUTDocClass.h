// The ultrasound document base: material velocities, averaging factors, band-pass filter lists
// and zoom modes.
#pragma once

#include "Application/MainApp/Docframe/CVQDDocClass.h"
#include "Platform/Mfc.h"

enum eFilterListType : int {
  eFilterListType_0 = 0,
  eFilterListType_1 = 1,
  eFilterListType_2 = 2,
  eFilterListType_3 = 3,
  eFilterListType_4 = 4,
  eFilterListType_5 = 5,
};

constexpr unsigned char VQD_MATERIAL_COUNT = 40;
// The velocity answer for a material index outside the table.
constexpr int VQD_NO_MATERIAL = -1;
constexpr unsigned char VQD_ZOOM_NOT_OFFERED = 255;

class CVQDUTDocClass : public CVQDDocClass {
 public:
  CVQDUTDocClass(const CVQDUTDocClass& other) = default;
  CVQDUTDocClass& operator=(const CVQDUTDocClass& other) = default;
  ~CVQDUTDocClass() override;

  void GetUTMaterialNameList(CStringArray* names) const;
  // m/s; VQD_NO_MATERIAL for an index of 40 or more, which callers show as not available.
  int GetUTMaterialLongitudinalVelocity(const unsigned char& index) const;
  int GetUTMaterialShearVelocity(const unsigned char& index) const;
  unsigned char GetAvgFactor(unsigned char index) const;
  unsigned char GetAvgFactorIndex(unsigned char factor) const;
  void GetFilterDetailList(CString* list, eFilterListType type) const;
  CString GetFilterDetailAtIndex(unsigned char index, eFilterListType type) const;
  CString GetAvalaibleZoomMode(unsigned char flags) const;
  unsigned char GetZoomModePos(const CString& zoom) const;
  unsigned char GetZoomModePos(unsigned char flag) const;
  unsigned char GetZoomStringIndex(unsigned char position, unsigned char flags) const;

 protected:
  CVQDUTDocClass();

 private:
  struct Material {
    unsigned short nameId;
    unsigned short longitudinal;
    unsigned short shear;
  };

  [[maybe_unused]] unsigned long m_reserved = 0;
  unsigned char m_avgFactors[5] = {0, 1, 3, 7, 15};
  Material m_materials[VQD_MATERIAL_COUNT];
};

class CVQDECTDocClass : public CVQDDocClass {
 public:
  CVQDECTDocClass(const CVQDECTDocClass& other) = default;
  CVQDECTDocClass& operator=(const CVQDECTDocClass& other) = default;
  ~CVQDECTDocClass() override;

  // The caller sizes the arrays: 7, 10 and 10 entries.
  void GetDisplaySelectDetailList(CString* list) const;
  void GetTemporalFilterTypeDetailList(CString* list) const;
  void GetSpacialFilterTypeDetailList(CString* list) const;

 protected:
  CVQDECTDocClass();

 private:
  [[maybe_unused]] unsigned long m_reserved = 0;
};
