// The display-layout manager of the ultrasound views: the layouts the user chooses from (GUI
// layouts), the setup layouts they stand for, and the properties that pick among the variants of
// one GUI layout (a second C-scan, every group instead of the current one, an A-scan beside the
// strip chart).
#pragma once

#include <cstdint>

#include "Platform/Mfc/Array.h"
#include "Platform/Mfc/StringArray.h"
#include "Platform/Kernel/CString.h"

struct IHXTIFF50;

class CUTIHMBaseLayoutManager {
 public:
  enum EGUILayout : int {
    eGUILayout_A = 0,
    eGUILayout_A_B,
    eGUILayout_A_B_C,
    eGUILayout_A_B_C_D,
    eGUILayout_A_B_S,
    eGUILayout_A_C_OptionalC,
    eGUILayout_A_S,
    eGUILayout_A_S_OptionalC,
    eGUILayout_B,
    eGUILayout_C,
    eGUILayout_PA_TOFD,
    eGUILayout_S,
    eGUILayout_StripChart_OptionalA,
    eGUILayout_Quantity,
  };

  enum eLayoutPropertyIndex : int { eLayoutPropertyIndex_0 = 0, eLayoutPropertyIndex_Quantity = 5 };

  enum EPropertyKind : int {
    ePropertyKind_List = 0,
    ePropertyKind_Toggle = 1,
    ePropertyKind_Unsigned = 2,
    ePropertyKind_Decimal = 3,
    ePropertyKind_None = 4,
  };

  struct SPropertyInformations {
    CString caption;
    int kind = ePropertyKind_None;
    CStringArray items;
    unsigned long unsignedMinimum = 0;
    unsigned long unsignedMaximum = 0x7FFFFFFF;
    double decimalMinimum = 0.0;
    double decimalMaximum = 1.7976931348623157e308;
    unsigned char decimals = 0;
    int unitKind = 0;  // 0 none, 1 seconds, 2 distance, 3 distance per second
    unsigned long helpId = 0xFFFFFFFF;
  };

  struct SPropertyValue {
    int kind = ePropertyKind_None;
    unsigned char listIndex = 0;
    bool state = false;
    unsigned long unsignedValue = 0;
    double decimalValue = 0.0;
  };

  CUTIHMBaseLayoutManager();
  virtual ~CUTIHMBaseLayoutManager();
  CUTIHMBaseLayoutManager(const CUTIHMBaseLayoutManager&) = delete;
  CUTIHMBaseLayoutManager& operator=(const CUTIHMBaseLayoutManager&) = delete;

  // The document whose UT package holds the current layout (not owned) and the application mode
  // (0 conventional UT, 1 phased array), which decides the layouts offered.
  void SetHXTIFF(IHXTIFF50* document);
  void SetApplicationMode(unsigned long mode);
  void SetDistanceConverterFactorMeterToDisplayUnit(double factor);
  void SetImperial(bool imperial);

  // The setup's current layout (eLayoutID); A-scan when there is no document.
  int GetCurrentLayout() const;
  // Writes the layout into the setup when it differs; true when it changed. With `keepProperties`
  // false the properties follow the new layout.
  bool SetCurrentLayout(int layout, bool keepProperties);
  EGUILayout GetLayoutListSelection() const;
  // The setup layout that a GUI layout stands for with the current properties.
  int ConvertGUILayoutToHxtiffLayoutID(EGUILayout layout) const;
  static EGUILayout ConvertHxtiffLayoutIDToGUILayout(int layout);
  void GetLayoutNamesAndDescriptions(CStringArray* names, CStringArray* descriptions, CDWordArray* layouts) const;

  virtual unsigned char GetLayoutPropertyQuantity(EGUILayout layout) const;
  bool GetLayoutProperty(EGUILayout layout, int index, SPropertyInformations* information) const;
  bool GetLayoutPropertyAvailability(EGUILayout layout, int index) const;
  bool GetLayoutPropertyValue(EGUILayout layout, int index, SPropertyValue* value) const;
  // True when the view must be described anew (the property changed the current layout).
  bool SetLayoutPropertyValue(EGUILayout layout, int index, const SPropertyValue& value, bool apply);
  // One flag per list item of the property: true when the value may be chosen now.
  bool GetLayoutPorpertyValuesAvailablity(EGUILayout layout, int index, CDWordArray* available) const;
  // The GUI layouts that the current setup and mode cannot show.
  void GetUnavailableGUILayouts(CDWordArray* layouts) const;

 private:
  enum EProperty { eNone, eSecondCScan, eAllGroups, eStripChartAScan };
  EProperty PropertyAt(EGUILayout layout, int index) const;
  unsigned long GroupQuantity() const;
  void TakePropertiesFrom(int layout);

  IHXTIFF50* m_document = nullptr;
  unsigned long m_applicationMode = 0;
  double m_distanceFactor = 1000.0;
  bool m_imperial = false;
  bool m_secondCScan = false;
  bool m_allGroups = false;
  bool m_stripChartAScan = false;
};
