// A walk over the virtual memory of the process, written out as a tab-separated memory map: a
// diagnostic of the application base.
#pragma once

#include <vector>

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/VirtualMemory.h"
#include "Platform/Kernel/WinTypes.h"
#include "Platform/Mfc/Array.h"

class CVirtualMemoryParser {
 public:
  struct SSaveInformations {
    CString separator;          // between protection names
    bool hexadecimalAddresses;  // "0X%X" when set, decimal otherwise
    bool saveCommitted;
    bool saveFree;
    bool saveReserved;
    bool saveOther;
    bool saveTotals;
  };

  CVirtualMemoryParser() = default;
  virtual ~CVirtualMemoryParser() = default;

  // Addresses as "0x..." texts; false (and the results left alone) when one is not valid.
  bool Parse(const CString& start, const CString& end);
  // Collects the regions from the start's page to the page before the end's; a stretch the
  // system cannot describe becomes one record of state 0 up to the next region described.
  void Parse(DWORD_PTR start, DWORD_PTR end);
  // "0x" (any case) and one to sixteen hexadecimal digits.
  bool ConvertStringAddressToValue(const CString& text, DWORD_PTR& value) const;
  // Writes the map (single-byte text, CR LF lines) beside the file and puts it in the file's
  // place once complete; false when it could not be written.
  bool SaveResults(const CString& file, const SSaveInformations& informations);
  void GetResults(CArray<MEMORY_BASIC_INFORMATION>& results) const;
  void ClearResults();
  // 0 when the system does not tell it.
  DWORD GetPageSize() const;
  // The address moved up to a page boundary; unchanged without a page size.
  DWORD_PTR FitAddressToPageSize(DWORD_PTR address) const;

  CString FormatMemoryProtectionType(DWORD protection, const CString& separator) const;
  CString FormatMemoryState(DWORD state) const;
  CString FormatMemoryType(DWORD type) const;

 protected:
  // Every field but the base address and the size.
  bool IsMemoryAreEqual(const MEMORY_BASIC_INFORMATION& a, const MEMORY_BASIC_INFORMATION& b) const;
  bool MustSave(const MEMORY_BASIC_INFORMATION& result, const SSaveInformations& informations) const;
  // Totals of committed, free, reserved and other regions, in that order.
  void AddSizeToTotal(const MEMORY_BASIC_INFORMATION& result, ULONGLONG totals[4]) const;
  // Clears what a free region's or a reserved region's record says without meaning.
  void AdjustResult(MEMORY_BASIC_INFORMATION& result) const;
  bool AddStringToFile(HANDLE file, const CString& line);

 private:
  CString FormatAddress(const void* address, bool hexadecimal) const;

  CArray<MEMORY_BASIC_INFORMATION> m_results;
  std::vector<char> m_line;  // one line as written
};
