#include "Application/MainApp/View/Menuframe/MenuframeResources.h"

#include "Platform/Mfc.h"

namespace {

const platform::StringTableEntry kStrings[] = {
    {137, u" ,3"},
    {154, u"Scheme,2,0,Indoor,Outdoor"},
    {214, u"Windows socket initialization failed."},
    {216, u"File"},
    {217, u"Report"},
    {218, u"Format"},
    {219, u"User Field"},
    {220, u"Notes"},
    {221, u"Reading"},
    {222, u"Cursors"},
    {223, u"Pref."},
    {224, u"System"},
    {225, u"Service"},
    {226, u"Options"},
    {227, u"Network"},
    {228, u"Encoder"},
    {229, u"Inspection"},
    {230, u"Area"},
    {231, u"Start"},
    {232, u"Axis"},
    {233, u"Select"},
    {260, u"Enter code to unlock the setup."},
    {261, u"Invalid code."},
    {308, u"Absolute"},
    {309, u"Start"},
    {310, u"Center"},
    {311, u"Cursor"},
    {312, u"Gate A"},
    {313, u"Gate B"},
    {318, u"Translation"},
    {320, u"On"},
    {321, u"Off"},
    {322, u"0"},
    {323, u"()1"},
    {324, u"ABC2"},
    {325, u"DEF3"},
    {326, u"GHI4"},
    {327, u"JKL5"},
    {328, u"MNO6"},
    {329, u"PQRS7"},
    {330, u"TUV8"},
    {331, u"WXYZ9"},
    {332, u"/#%+-"},
    {333, u".:*_ "},
    {334, u"0123456789._ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%&(){}[]~<>/"},
    {336, u"Back,3"},
    {337, u"Next,3"},
    {338, u"Accept"},
    {339, u"Restart,3"},
    {340, u"Reset All,3"},
    {421, u"Next"},
    {477, u"Continue,3"},
    {519, u"----------"},
    {523, u"Storage Card"},
    {524, u"Internal Memory"},
    {525, u"Network"},
    {526, u"USB Storage"},
    {527, u"USB Storage 2"},
};

const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

namespace menuframe {

CString LoadMenuframeString(UINT id) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  if (!text.LoadString(id)) text.Empty();
  return text;
}

}  // namespace menuframe
