#include "Application/MainApp/Docframe/DocframeResources.h"

namespace docframe {
namespace {

struct StringEntry {
  UINT id;
  const char16_t* text;
};

const StringEntry kStrings[] = {
    {1300, u"0.54 - 22 MHz"},
    {1313, u"High Resolution for Probe > 4.5 MHz"},
    {1314, u"High Resolution for Probe > 10 MHz"},
    {1400, u"2.1 - 29 MHz"},
    {1413, u"High Resolution for Probe > 6 MHz"},
    {1414, u"High Resolution for Probe > 10 MHz"},
    {1415, u"2 - 25 MHz"},
    {1428, u" "},
    {1429, u"High Resolution for Probe > 10 MHz"},
    {1600, u"0.52 - 19 MHz"},
    {1613, u"High Resolution for Probe > 4.5 MHz"},
    {1614, u"High Resolution for Probe > 10 MHz"},
    {1700, u"0.54 - 20.5 MHz"},
    {1713, u"High Resolution for Probe > 4.5 MHz"},
    {1714, u"High Resolution for Probe > 10 MHz"},
    {1800, u"2.1 - 22 MHz"},
    {1813, u"High Resolution for Probe > 6 MHz"},
    {1814, u"High Resolution for Probe > 10 MHz"},
    {10019, u"AL OXIDE"},
    {10020, u"ALUMINUM"},
    {10021, u"BERYLIUM"},
    {10022, u"BRASS"},
    {10023, u"CADMIUM"},
    {10024, u"COPPER"},
    {10025, u"GLASS CROWN"},
    {10026, u"GLYCERIN"},
    {10027, u"GOLD"},
    {10028, u"ICE"},
    {10029, u"INCONEL"},
    {10030, u"IRON"},
    {10031, u"IRON CAST"},
    {10032, u"LEAD"},
    {10033, u"MAGNESIUM"},
    {10034, u"MERCURY"},
    {10035, u"MOLYBDENUM"},
    {10036, u"MONEL"},
    {10037, u"NEOPRENE"},
    {10038, u"NICKEL"},
    {10039, u"NYLON 6-6"},
    {10040, u"OIL SAE-30"},
    {10041, u"PLATINUM"},
    {10042, u"PLEXIGLAS"},
    {10043, u"POLYETHYLENE"},
    {10044, u"POLYSTYRENE"},
    {10045, u"POLYURETHANE"},
    {10046, u"QUARTZ"},
    {10047, u"RUBBER BUTYL"},
    {10048, u"SILVER"},
    {10049, u"STEEL, MILD"},
    {10050, u"STEEL, STNLSS"},
    {10051, u"TEFLON"},
    {10052, u"TIN"},
    {10053, u"TITANIUM"},
    {10054, u"TUNGSTEN"},
    {10055, u"URANIUM"},
    {10056, u"WATER"},
    {10057, u"ZINC"},
    {10058, u"ZIRCONIUM"},
    {10084, u",A-Scan Gate A"},
    {10085, u",A-Scan Gate B"},
    {10086, u",A-Scan"},
    {10087, u",B-Scan"},
    {10088, u",B-Scan D"},
    {10089, u",S-Scan"},
    {10090, u",C-Scan"},
    {10091, u",Video"},
    {10092, u",FFT-Scan"},
    {10093, u",Zoom Off"},
    {13200, u"Strip Charts and Impedance"},
    {13201, u"Two Strip Charts and Two Impedances"},
    {13202, u"Four Impedances and a Strip Chart"},
    {13203, u"C-Scan"},
    {13204, u"Two C-Scans"},
    {13205, u"C-Scan, Strip Charts and Impedance"},
    {13206, u"Two C-Scans and Two Impedances"},
    {13300, u" "},
    {13301, u"Keep a range of frequencies"},
    {13302, u"Reject a range of frequencies"},
    {13303, u"Keep low-frequency signal"},
    {13304, u"Keep high-frequency signal"},
    {13305, u"Low-pass on average data value"},
    {13306, u"High-pass on average data value"},
    {13307, u"Low-pass on median data value"},
    {13308, u"High-pass on median data value"},
    {13309, u"DC offset filter"},
    {13310, u"Keep a range of defect length"},
    {13311, u"Reject a range of defect length"},
    {13312, u"Keep long-defect length"},
    {13313, u"Keep short-defect length"},
    {20002, u"Unknown"},
    {20033, u"Integrated"},
};

}  // namespace

CString LoadLibraryString(UINT id) {
  for (const StringEntry& entry : kStrings) {
    if (entry.id == id) return CString(entry.text);
  }
  return CString();
}

}  // namespace docframe
