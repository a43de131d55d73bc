#include "Application/Instrument/InstrumentStrings.h"

#include "Platform/Com/ComModule.h"
#include "Platform/Mfc/StringTable.h"

namespace {

using namespace instrument;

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
};
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

namespace instrument {

CString GetStringFromResource(UINT id) {
  LPCWSTR text = nullptr;
  const int length = LoadString(platform::ThisModule().Instance(), id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || !text) return CString();
  return CString(text, length);
}

}  // namespace instrument
