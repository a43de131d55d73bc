/*
 * Holds the library's captions by id and returns one as a CString. An id without an entry, such as
 * 104, gives an empty string and no error.
 */
#include "Application/Instrument/InstrumentStrings.h"

#include "Platform/Com/ComModule.h"
#include "Platform/Mfc/StringTable.h"

namespace {

using namespace instrument;

// The ids from 2024 on must stay in order and without gaps, since an action's caption is 2024 plus
// its number: action 4 is 2028, "Pause/Resume".
const platform::StringTableEntry kStrings[] = {
    {kStringAnd, u"AND"},
    {kStringOr, u"OR"},
    {kStringNoCondition, u"None"},
    {kStringGateA, u"Gate A"},
    {kStringGateB, u"Gate B"},
    {kStringGateI, u"Gate I"},
    {kStringNotGateA, u"Not Gate A"},
    {kStringNotGateB, u"Not Gate B"},
    {kStringNotGateI, u"Not Gate I"},
    {kStringMaxThickness, u"> Max. Thickness"},
    {kStringMinThickness, u"< Min. Thickness"},
    {kStringDataOff, u"Off"},
    {kStringDataAPercent, u"A%"},
    {kStringDataBPercent, u"B%"},
    {kStringDataThickness, u"Thickness"},
    {kStringNoBinding, u"None"},
    {kStringAllBinding, u"All"},
    {kStringHertz, u"Hz"},
    {2024, u"Gain"},
    {2025, u"Range"},
    {2026, u"Start"},
    {2027, u"Start/Stop"},
    {2028, u"Pause/Resume"},
    {2029, u"Calibrate"},
    {2030, u"Report"},
    {2031, u"Save Setup As..."},
    {2032, u"Zoom"},
    {2033, u"Add Entry"},
    {2034, u"Display"},
    {2035, u"Context Select"},
    {2036, u"Gate"},
    {2037, u"User Field"},
    {2038, u"Buzzer"},
    {2039, u"Notes"},
};
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

namespace instrument {

CString GetStringFromResource(UINT id) {
  LPCWSTR text = nullptr;
  // With a buffer size of 0 LoadString stores a pointer to the text itself, which need not end in
  // a null, hence the copy by length.
  const int length = LoadString(platform::ThisModule().Instance(), id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || !text) return CString();
  return CString(text, length);
}

}  // namespace instrument
