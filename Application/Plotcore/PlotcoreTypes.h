// What every part of the graphic library shares: the status codes its operations return, the
// enumerations it exports and the numbers of its private window messages.
#pragma once

#include <cstdint>

// Every operation answers a signed 32-bit status: negative is a failure, 0 done, positive done
// with a note. Callers test the sign only and pass a failure on unchanged.
using PLOTCORE_STATUS = int32_t;

// The positions an axis keeps for its cursors, by index.
enum ePlotcore_Axis_Base_Pos_Index : uint32_t {
  ePlotcore_Axis_Base_Pos_Index_ReferenceCursor = 2,
  ePlotcore_Axis_Base_Pos_Index_MeasureCursor = 3,
  ePlotcore_Axis_Base_Pos_Index_DataCursor = 5,
};

constexpr PLOTCORE_STATUS kPlotcoreDone = 0;
constexpr PLOTCORE_STATUS kPlotcoreUnchanged = 0x70000001;
constexpr PLOTCORE_STATUS kPlotcoreLayoutApplied = 0x70000005;
constexpr PLOTCORE_STATUS kPlotcoreLinkValidationSkipped = 0x70001001;
constexpr PLOTCORE_STATUS kPlotcoreZoomLimitsNotReached = 0x70003001;
constexpr PLOTCORE_STATUS kPlotcoreNoPixelPosition = 0x70004001;
constexpr PLOTCORE_STATUS kPlotcoreNotApplicable = static_cast<int32_t>(0x80000001);
constexpr PLOTCORE_STATUS kPlotcoreSystemGraphicsFailed = static_cast<int32_t>(0x80000002);
constexpr PLOTCORE_STATUS kPlotcoreDrawingLayerFailed = static_cast<int32_t>(0x80000003);
constexpr PLOTCORE_STATUS kPlotcoreBadArgument = static_cast<int32_t>(0x80000005);
constexpr PLOTCORE_STATUS kPlotcoreMissingObject = static_cast<int32_t>(0x80000006);
constexpr PLOTCORE_STATUS kPlotcoreNoWindow = static_cast<int32_t>(0x80000007);
constexpr PLOTCORE_STATUS kPlotcoreExceptionCaught = static_cast<int32_t>(0x80000008);
constexpr PLOTCORE_STATUS kPlotcoreZoomRatioRefused = static_cast<int32_t>(0x80010001);
constexpr PLOTCORE_STATUS kPlotcoreNoCurrentScan = static_cast<int32_t>(0x80020001);
constexpr PLOTCORE_STATUS kPlotcoreUnknownScan = static_cast<int32_t>(0x80020002);
constexpr PLOTCORE_STATUS kPlotcoreUnknownAxis = static_cast<int32_t>(0x80020003);
constexpr PLOTCORE_STATUS kPlotcoreZoomTypeRefused = static_cast<int32_t>(0x80020004);
constexpr PLOTCORE_STATUS kPlotcoreNoOverlayWindow = static_cast<int32_t>(0x80030001);
constexpr PLOTCORE_STATUS kPlotcoreAxisPresetFailed = static_cast<int32_t>(0x80060001);

inline bool PlotcoreFailed(PLOTCORE_STATUS status) { return status < 0; }

enum ePlotcore_Update_State : int32_t {
  ePlotcore_Update_Acquisition = 0,
  ePlotcore_Update_Analysis = 1,
};

// A bit set.
enum ePlotcore_Update_Cursor_From : int32_t {
  ePlotcore_Update_Cursor_Positions = 1,
  ePlotcore_Update_Cursor_Colors = 2,
};

enum ePlotcore_Orientation : int32_t {
  ePlotcore_Horizontal = 0,
  ePlotcore_Vertical = 1,
};
constexpr int32_t kPlotcoreOrientationCount = 2;

enum ePlotcore_Curve_Data_Type : int32_t {
  ePlotcore_Curve_Int16 = 0,
  ePlotcore_Curve_Double = 1,
  ePlotcore_Curve_Axis_Point_Index = 2,
  ePlotcore_Curve_Ruler_Point_Index = 3,
  ePlotcore_Curve_None = 4,
};

enum ePlotcore_Cursor_Text_Shown : int32_t {
  ePlotcore_Cursor_Text_Name = 0,
  ePlotcore_Cursor_Text_Number = 1,
  ePlotcore_Cursor_Text_Name_And_Number = 2,
  ePlotcore_Cursor_Text_Position = 3,
};

enum ePlotcore_Default_Scan_Cursors_Index : int32_t {
  ePlotcore_Cursor_X_Measure = 0,
  ePlotcore_Cursor_X_Reference = 1,
  ePlotcore_Cursor_Y_Measure = 2,
  ePlotcore_Cursor_Y_Reference = 3,
  ePlotcore_Cursor_X_Data = 4,
  ePlotcore_Cursor_Y_Data = 5,
  ePlotcore_Cursor_None = 6,
};

enum ePlotcore_Text_Box_Style : int32_t {
  ePlotcore_Text_Box_Framed = 0,
  ePlotcore_Text_Box_Text_Only = 1,
};

enum ePlotcore_Point_Style : int32_t {
  ePlotcore_Point_Filled_Rectangle = 0,
  ePlotcore_Point_Cross = 1,
  ePlotcore_Point_Diagonal_Cross = 2,
};

// A place in axis units.
struct OBJ_POINT {
  double x = 0;
  double y = 0;
};

enum eZoomType : int32_t {
  eZoomStartEnd = 0,
  eZoomStartRange = 1,
  eZoomCentreRange = 2,
  eZoomCentredOnObject = 3,
  eZoomStartEndOnce = 4,
  eZoomStartEndOnceAgain = 5,
  eZoomStartRangeBoth = 6,
};
constexpr int32_t kZoomTypeCount = 7;

enum EGdiInspectionType : int32_t {
  eGdiOneLineScan = 0,
  eGdiRasterScan = 1,
  eGdiHelicoidalScan = 2,
};
constexpr int32_t kGdiInspectionTypeCount = 3;

enum EGdiAxisPositioning : int32_t {
  eGdiPositioningTime = 0,
  eGdiPositioningEncoder1 = 1,
  eGdiPositioningEncoder2 = 2,
  eGdiPositioningOff = 3,
  eGdiPositioningTopTurn = 4,
};
constexpr int32_t kGdiAxisPositioningCount = 5;

enum ETickGeneratorType : int32_t {
  eLinearTickGenerator = 0,
  eExternalTickGenerator = 1,
};
constexpr int32_t kTickGeneratorTypeCount = 2;

// Private window messages, also the notification codes of the axes. All are sent but the
// grabbed gate, which is posted.
namespace plotcore_msg {
constexpr uint32_t kAxisStart = 4024;
constexpr uint32_t kAxisRange = 4025;
constexpr uint32_t kAxisStartAndRange = 4026;
constexpr uint32_t kRulerStart = 4027;
constexpr uint32_t kRulerRange = 4028;
constexpr uint32_t kRulerStartAndRange = 4029;
constexpr uint32_t kZoomable = 4030;
constexpr uint32_t kAxisType = 4031;
constexpr uint32_t kUnitOrDataType = 4032;
constexpr uint32_t kFreePosition = 4033;
constexpr uint32_t kCursorsMoved = 4034;         // wParam: cursor-moved records, lParam: count
constexpr uint32_t kReferencePosition = 4037;
constexpr uint32_t kMeasurePosition = 4038;
constexpr uint32_t kDataCursorPosition = 4041;
constexpr uint32_t kVisualCursorPosition = 4044;
constexpr uint32_t kGateGrabbed = 4045;           // posted; wParam: the gate, lParam: the group
constexpr uint32_t kGatePosition = 4046;          // a gate's start, end or level
constexpr uint32_t kComponentPositionLast = 4047;  // last of the components' position messages
constexpr uint32_t kZoombarMoving = 4048;         // wParam: 1 drag begun, 0 ended
constexpr uint32_t kZoomComplete = 4049;          // wParam, lParam: SAxisMessageInfo* or null
constexpr uint32_t kZoomRequest = 4051;           // from a bar: axis id, double[2]*
constexpr uint32_t kZoomOff = 4052;
constexpr uint32_t kScanZoomOff = 4053;
constexpr uint32_t kZoomWithoutAnnounce = 4054;   // zoom requests by pointer
constexpr uint32_t kMouseInteraction = 4056;      // lParam: pointer for the previous state
constexpr uint32_t kDspZoomState = 4057;          // lParam: pointer for the previous states
constexpr uint32_t kPassToOwner = 4058;
constexpr uint32_t kRedrawBackground = 4059;      // wParam: const RECT*
constexpr uint32_t kTitleLinesChanged = 4060;
constexpr uint32_t kDataCursorMoved = 4061;       // wParam: BYTE[3] group, still moving, moved
constexpr uint32_t kReapplyLayout = 4062;
// wParam (4063, 4065, 4068, 4076) or lParam (4064): the group whose definition goes to the DSP again.
constexpr uint32_t kSScanDefinition = 4063;
constexpr uint32_t kPaletteTable = 4064;
constexpr uint32_t kProbeAxisUpdate = 4065;
// wParam: 1 while the group's A-scan shows all laws, lParam: the group. The UT container then
// forces the A-scan projection; a phased-array component locks the S-scan's rotating cursor.
constexpr uint32_t kAScanProjectionForced = 4066;
constexpr uint32_t kResendGroupInformation = 4067;
constexpr uint32_t kAScanDefinition = 4068;
constexpr uint32_t kTitleDoubleClick = 4069;
constexpr uint32_t kMuteOwnerMessages = 4070;
constexpr uint32_t kRecomputePlacement = 4071;
constexpr uint32_t kReadLayoutLock = 4072;        // wParam: BYTE*
constexpr uint32_t kLockLayout = 4073;
constexpr uint32_t kButtonPressed = 4074;         // wParam: the window id
constexpr uint32_t kBScanDefinition = 4076;
constexpr uint32_t kStripChartRangeChange = 4077; // wParam: const double* (the real-time range)

// From the scans container to its owner.
constexpr uint32_t kOwnerShowLayout = 1177;       // wParam: the layout id
constexpr uint32_t kOwnerAxisChange = 1179;
constexpr uint32_t kOwnerReferenceCursors = 1174;
constexpr uint32_t kOwnerMeasureCursors = 1175;
constexpr uint32_t kOwnerGateMoved = 1176;
constexpr uint32_t kOwnerGateGrabbed = 1178;
constexpr uint32_t kOwnerCursorsMoved = 4036;
constexpr uint32_t kOwnerOtherGroupClicked = 4075; // wParam: the clicked scan's group
constexpr uint32_t kOwnerZoombarMoving = 1260;
constexpr uint32_t kOwnerZoomComplete = 1261;
constexpr uint32_t kOwnerPassed = 1274;
}  // namespace plotcore_msg
