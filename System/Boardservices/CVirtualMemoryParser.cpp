#include "System/Boardservices/CVirtualMemoryParser.h"

#include <cstdint>
#include <limits>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemMemory.h"

namespace {

constexpr DWORD_PTR kHighestAddress = std::numeric_limits<DWORD_PTR>::max();

struct ProtectionName {
  DWORD bit;
  const char16_t* name;
};

// The order and the trailing spaces are those of the maps that have always been written.
constexpr ProtectionName kProtectionNames[] = {
    {PAGE_EXECUTE, u"PAGE_EXECUTE"},
    {PAGE_EXECUTE_READ, u"PAGE_EXECUTE_READ"},
    {PAGE_EXECUTE_READWRITE, u"PAGE_EXECUTE_READWRITE"},
    {PAGE_EXECUTE_WRITECOPY, u"PAGE_EXECUTE_WRITECOPY"},
    {PAGE_NOACCESS, u"PAGE_NOACCESS "},
    {PAGE_READONLY, u"PAGE_READONLY "},
    {PAGE_READWRITE, u"PAGE_READWRITE "},
    {PAGE_WRITECOPY, u"PAGE_WRITECOPY "},
    {PAGE_GUARD, u"PAGE_GUARD "},
    {PAGE_NOCACHE, u"PAGE_NOCACHE "},
    {PAGE_WRITECOMBINE, u"PAGE_WRITECOMBINE "},
};

DWORD_PTR Address(const void* pointer) { return reinterpret_cast<DWORD_PTR>(pointer); }

int StateIndex(DWORD state) {
  switch (state) {
    case MEM_COMMIT: return 0;
    case MEM_FREE: return 1;
    case MEM_RESERVE: return 2;
    default: return 3;
  }
}

}  // namespace

bool CVirtualMemoryParser::Parse(const CString& start, const CString& end) {
  DWORD_PTR first = 0, last = 0;
  if (!ConvertStringAddressToValue(start, first) || !ConvertStringAddressToValue(end, last)) return false;
  Parse(first, last);
  return true;
}

void CVirtualMemoryParser::Parse(DWORD_PTR start, DWORD_PTR end) {
  ClearResults();
  const DWORD page = GetPageSize();
  // Without a page size, or with an end inside the first page, there is no range to walk.
  if (page == 0 || end < page) return;
  const DWORD_PTR first = FitAddressToPageSize(start);
  const DWORD_PTR last = FitAddressToPageSize(end - page);
  INT_PTR pending = -1;  // the record of a stretch that could not be described
  for (DWORD_PTR address = first; address <= last;) {
    MEMORY_BASIC_INFORMATION info{};
    DWORD_PTR size = page;
    if (VirtualQuery(reinterpret_cast<LPCVOID>(address), &info, sizeof info)) {
      AdjustResult(info);
      if (pending >= 0) {
        MEMORY_BASIC_INFORMATION& stretch = m_results[pending];
        stretch.RegionSize = Address(info.BaseAddress) - Address(stretch.BaseAddress);
        pending = -1;
      }
      m_results.Add(info);
      address = Address(info.BaseAddress);
      size = info.RegionSize ? info.RegionSize : page;
    } else {
      info.BaseAddress = reinterpret_cast<PVOID>(address);
      if (m_results.IsEmpty() || !IsMemoryAreEqual(m_results[m_results.GetUpperBound()], info)) {
        info.RegionSize = page;
        pending = m_results.Add(info);
      }
    }
    if (size > kHighestAddress - address) break;
    DWORD_PTR next = FitAddressToPageSize(address + size);
    if (next <= address) break;
    address = next;
  }
  if (pending >= 0) {
    MEMORY_BASIC_INFORMATION& stretch = m_results[pending];
    stretch.RegionSize = page + last - Address(stretch.BaseAddress);
  }
}

bool CVirtualMemoryParser::ConvertStringAddressToValue(const CString& text, DWORD_PTR& value) const {
  CString lower(text);
  lower.MakeLower();
  const int digits = lower.GetLength() - 2;
  if (digits < 1 || digits > static_cast<int>(2 * sizeof(DWORD_PTR)) || lower[0] != u'0' || lower[1] != u'x') {
    return false;
  }
  DWORD_PTR sum = 0;
  for (int i = 2; i < lower.GetLength(); ++i) {
    char16_t c = lower[i];
    DWORD_PTR digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else {
      return false;
    }
    sum = sum * 16 + digit;
  }
  value = sum;
  return true;
}

bool CVirtualMemoryParser::SaveResults(const CString& file, const SSaveInformations& informations) {
  CString written = file + u".new";
  HANDLE handle = CreateFile(written.GetString(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool ok = AddStringToFile(handle, CString(u"Entry #\tBase Address\tBase Address Allocation\tAllocation Protect\t"
                                            u"Region Size\tState\tProtect\tType\r\n"));
  ULONGLONG totals[4] = {};
  for (INT_PTR i = 0; ok && i < m_results.GetSize(); ++i) {
    const MEMORY_BASIC_INFORMATION& result = m_results[i];
    if (MustSave(result, informations)) {
      CString line;
      line.Format(u"%d\t%s\t%s\t%s\t%I64u\t%s\t%s\t%s\r\n", static_cast<int>(i),
                  FormatAddress(result.BaseAddress, informations.hexadecimalAddresses).GetString(),
                  FormatAddress(result.AllocationBase, informations.hexadecimalAddresses).GetString(),
                  FormatMemoryProtectionType(result.AllocationProtect, informations.separator).GetString(),
                  static_cast<ULONGLONG>(result.RegionSize), FormatMemoryState(result.State).GetString(),
                  FormatMemoryProtectionType(result.Protect, informations.separator).GetString(),
                  FormatMemoryType(result.Type).GetString());
      ok = AddStringToFile(handle, line);
    }
    if (informations.saveTotals) AddSizeToTotal(result, totals);
  }
  if (ok && informations.saveTotals) {
    CString line;
    line.Format(u"\r\nTOTALS:\tMEM_COMMIT\tMEM_FREE\tMEM_RESERVED\tUNKNOWN\r\n%I64u\t%I64u\t%I64u\t%I64u\r\n",
                totals[0], totals[1], totals[2], totals[3]);
    ok = AddStringToFile(handle, line);
  }
  ok = CloseHandle(handle) && ok;
  // The earlier map stays until the new one is complete.
  if (!ok || !MoveFileEx(written.GetString(), file.GetString(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFile(written.GetString());
    return false;
  }
  return true;
}

void CVirtualMemoryParser::GetResults(CArray<MEMORY_BASIC_INFORMATION>& results) const {
  for (INT_PTR i = 0; i < m_results.GetSize(); ++i) results.Add(m_results[i]);
}

void CVirtualMemoryParser::ClearResults() { m_results.RemoveAll(); }

DWORD CVirtualMemoryParser::GetPageSize() const {
  DWORD storePages = 0, ramPages = 0, pageSize = 0;
  return GetSystemMemoryDivision(&storePages, &ramPages, &pageSize) ? pageSize : 0;
}

DWORD_PTR CVirtualMemoryParser::FitAddressToPageSize(DWORD_PTR address) const {
  const DWORD page = GetPageSize();
  if (page == 0) return address;
  DWORD_PTR below = address - address % page;
  if (below == address) return address;
  // The last page of the space has no boundary above it.
  return below > kHighestAddress - page ? below : below + page;
}

CString CVirtualMemoryParser::FormatMemoryProtectionType(DWORD protection, const CString& separator) const {
  CString text;
  for (const ProtectionName& entry : kProtectionNames) {
    if (protection & entry.bit) {
      text += separator;
      text += entry.name;
    }
  }
  if (!text.IsEmpty() && !separator.IsEmpty()) text = text.Mid(separator.GetLength());
  return text;
}

CString CVirtualMemoryParser::FormatMemoryState(DWORD state) const {
  switch (state) {
    case MEM_COMMIT: return CString(u"MEM_COMMIT");
    case MEM_FREE: return CString(u"MEM_FREE");
    case MEM_RESERVE: return CString(u"MEM_RESERVE");
    default: return CString();
  }
}

CString CVirtualMemoryParser::FormatMemoryType(DWORD type) const {
  switch (type) {
    case MEM_IMAGE: return CString(u"MEM_IMAGE");
    case MEM_MAPPED: return CString(u"MEM_MAPPED");
    case MEM_PRIVATE: return CString(u"MEM_PRIVATE");
    default: return CString();
  }
}

bool CVirtualMemoryParser::IsMemoryAreEqual(const MEMORY_BASIC_INFORMATION& a,
                                            const MEMORY_BASIC_INFORMATION& b) const {
  return a.AllocationBase == b.AllocationBase && a.AllocationProtect == b.AllocationProtect && a.State == b.State &&
         a.Protect == b.Protect && a.Type == b.Type;
}

bool CVirtualMemoryParser::MustSave(const MEMORY_BASIC_INFORMATION& result,
                                    const SSaveInformations& informations) const {
  const bool chosen[4] = {informations.saveCommitted, informations.saveFree, informations.saveReserved,
                          informations.saveOther};
  return chosen[StateIndex(result.State)];
}

void CVirtualMemoryParser::AddSizeToTotal(const MEMORY_BASIC_INFORMATION& result, ULONGLONG totals[4]) const {
  totals[StateIndex(result.State)] += result.RegionSize;
}

void CVirtualMemoryParser::AdjustResult(MEMORY_BASIC_INFORMATION& result) const {
  if (result.State == MEM_FREE) {
    result.AllocationBase = nullptr;
    result.AllocationProtect = 0;
    result.Protect = 0;
    result.Type = 0;
  } else if (result.State == MEM_RESERVE) {
    result.Protect = 0;
  }
}

bool CVirtualMemoryParser::AddStringToFile(HANDLE file, const CString& line) {
  // Every name and figure is plain ASCII; a separator outside one byte is written as '?'.
  m_line.resize(static_cast<size_t>(line.GetLength()));
  for (int i = 0; i < line.GetLength(); ++i) {
    char16_t c = line[i];
    m_line[static_cast<size_t>(i)] = c < 0x100 ? static_cast<char>(c) : '?';
  }
  DWORD written = 0;
  return WriteFile(file, m_line.data(), static_cast<DWORD>(m_line.size()), &written, nullptr) &&
         written == m_line.size();
}

CString CVirtualMemoryParser::FormatAddress(const void* address, bool hexadecimal) const {
  CString text;
  text.Format(hexadecimal ? u"0X%I64X" : u"%I64u", static_cast<ULONGLONG>(Address(address)));
  return text;
}
