// Conductivity tables: a text file of materials with their electrical conductivity, one
// "unit,description,value" line each, kept in percent of the annealed copper standard (%IACS)
// and looked up by index or by value in %IACS or MS/m.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Kernel/CString.h"

class CMaterialConductivityTextParser {
 public:
  static constexpr unsigned char kUnitIACS = 0;
  static constexpr unsigned char kUnitMSPerMetre = 1;
  // The factors as the tables were made with; a value does not come back exactly after a round trip.
  static constexpr double kMSPerMetreToIACS = 1.7241;
  static constexpr double kIACSToMSPerMetre = 0.58;
  static constexpr int kMaxLineCharacters = 1023;
  // Larger files are no conductivity table.
  static constexpr size_t kMaxFileSize = 1024 * 1024;

  CMaterialConductivityTextParser();
  virtual ~CMaterialConductivityTextParser();

  // Replaces the table with the file's; a file that cannot be read leaves it empty. Lines
  // without a unit, a description and a number are skipped.
  void Contruct(const CString& path);
  int GetNumberEntries() const;
  // In MS/m for unit 1, in %IACS for any other unit; 0 for an index outside the table.
  double GetMaterialValue(int index, unsigned char unit) const;
  // Empty for an index outside the table.
  CString GetMaterialDescription(int index) const;
  // The first entry whose value in that unit equals `value` exactly; empty when none does.
  CString GetMaterialDescriptionbyValue(double value, unsigned char unit) const;

 private:
  struct Entry {
    uint16_t unused = 0;
    CString description;
    double iacs = 0.0;
  };
  void ParseLine(const std::string& line);

  CString m_unused;
  std::vector<Entry> m_entries;
};
