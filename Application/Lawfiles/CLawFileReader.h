// Reads a focal-law file (version 5.0) into law records.
#pragma once

#include <cstdint>

#include "Application/Lawfiles/CFileParser.h"
#include "Application/Lawfiles/LawFileRecords.h"
#include "Platform/Kernel/CString.h"

class CLawFileReader : public CFileParser {
 public:
  CLawFileReader() = default;
  CLawFileReader(const CLawFileReader& other) = default;
  CLawFileReader& operator=(const CLawFileReader& other) = default;
  ~CLawFileReader() override = default;

  // 0 with one record per law in file order; a failure status (lawfile::k...) with an empty
  // array: a bad file never gives half of its laws.
  uint32_t GetAllLawInformation(const CString& path, CLawArray& laws);

 protected:
  uint32_t GetGeneralParameters();
  uint32_t GetLawParameters(SLawFileLawInformation& law);
  uint32_t GetElementsParameters(uint32_t firstTransmitter, uint32_t firstReceiver,
                                 SLawFileElementInformation& element);
  static uint32_t ValidateElementIndex(const SLawFileLawInformation& law);

 private:
  uint32_t ReadAll(CLawArray& laws);

  uint32_t m_lawCount = 0;
};
