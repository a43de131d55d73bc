/*
 * Loads a comma-separated table into m_entries and answers lookups from it. Contruct cuts the file
 * into lines, and ParseLine turns a usable line into an entry, converting MS/m to %IACS so that
 * the entries share one unit. The getters convert back on request, and the lookup by value goes
 * through GetMaterialValue as well.
 */
#include "Application/Fileformats/CMaterialConductivityTextParser.h"

#include <cstdlib>
#include <string>

#include "Application/Fileformats/RecordFields.h"
#include "Platform/Kernel/Text.h"

namespace {

// Compares the whole text with case ignored. A unit with a blank beside it does not match, and
// ParseLine then takes the number as %IACS.
bool IsMSPerMetre(const std::string& unit) {
  if (unit.size() != 4) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(unit[0]) == 'm' && lower(unit[1]) == 's' && unit[2] == '/' && lower(unit[3]) == 'm';
}

}  // namespace

CMaterialConductivityTextParser::CMaterialConductivityTextParser() = default;
CMaterialConductivityTextParser::~CMaterialConductivityTextParser() = default;

void CMaterialConductivityTextParser::ParseLine(const std::string& line) {
  const size_t first = line.find(',');
  if (first == std::string::npos) return;
  const size_t second = line.find(',', first + 1);
  if (second == std::string::npos) return;
  const std::string unit = line.substr(0, first);
  const std::string description = line.substr(first + 1, second - first - 1);
  const std::string value = line.substr(second + 1);
  char* end = nullptr;
  // Text after the number is ignored. "MS/m,Copper,58" is stored as 58 * 1.7241 = 99.9978.
  double number = std::strtod(value.c_str(), &end);
  if (end == value.c_str()) return;
  if (IsMSPerMetre(unit)) number *= kMSPerMetreToIACS;
  Entry entry;
  entry.description = CString(platform::FromAnsi(description).c_str());
  entry.iacs = number;
  m_entries.push_back(entry);
}

void CMaterialConductivityTextParser::Contruct(const CString& path) {
  m_entries.clear();
  std::vector<uint8_t> bytes;
  // One byte more than the limit is requested, so that a file that is too large can be told from
  // one of exactly the limit.
  if (!fileformats::ReadFileBytes(path, kMaxFileSize + 1, bytes) || bytes.size() > kMaxFileSize) return;
  std::string line;
  auto flush = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ParseLine(line);
    line.clear();
  };
  for (uint8_t byte : bytes) {
    if (byte == '\n') {
      flush();
      continue;
    }
    // A line is read up to its limit; the rest is read as the next line.
    if (line.size() == static_cast<size_t>(kMaxLineCharacters)) flush();
    line += static_cast<char>(byte);
  }
  // The last line may lack its line feed.
  if (!line.empty()) flush();
}

int CMaterialConductivityTextParser::GetNumberEntries() const { return static_cast<int>(m_entries.size()); }

double CMaterialConductivityTextParser::GetMaterialValue(int index, unsigned char unit) const {
  if (index < 0 || index >= GetNumberEntries()) return 0.0;
  const double iacs = m_entries[static_cast<size_t>(index)].iacs;
  return unit == kUnitMSPerMetre ? iacs * kIACSToMSPerMetre : iacs;
}

CString CMaterialConductivityTextParser::GetMaterialDescription(int index) const {
  if (index < 0 || index >= GetNumberEntries()) return CString();
  return m_entries[static_cast<size_t>(index)].description;
}

CString CMaterialConductivityTextParser::GetMaterialDescriptionbyValue(double value, unsigned char unit) const {
  for (int i = 0; i < GetNumberEntries(); ++i) {
    // Exact comparison suits a value obtained from GetMaterialValue with the same unit, as both
    // sides then come from the same calculation. Among equal values the lowest index wins.
    if (GetMaterialValue(i, unit) == value) return m_entries[static_cast<size_t>(i)].description;
  }
  return CString();
}
