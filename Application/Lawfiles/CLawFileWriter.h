// Writes law records as a focal-law file (version 5.0).
#pragma once

#include <cstdint>

#include "Application/Lawfiles/CFileParser.h"
#include "Application/Lawfiles/LawFileRecords.h"
#include "Platform/Kernel/CString.h"

class CLawFileWriter : public CFileParser {
 public:
  CLawFileWriter() = default;
  CLawFileWriter(const CLawFileWriter& other) = default;
  CLawFileWriter& operator=(const CLawFileWriter& other) = default;
  ~CLawFileWriter() override = default;

  // Every law is checked before anything is written; the file is written beside the target and
  // takes its place only when complete, so a failure leaves the previous file as it was.
  uint32_t SetAllLawInformation(const CString& path, const CLawArray& laws);

 protected:
  uint32_t SetGeneralParameters();
  uint32_t SetLawParameters(const SLawFileLawInformation& law);
  uint32_t SetElementsParameters(uint32_t position, const SLawFileElementInformation& element);
  static void GetLowerTransmitterAndReceiverElementIndex(const SLawFileLawInformation& law,
                                                         uint16_t& transmitter, uint16_t& receiver);
  static uint32_t ValidateLaw(const SLawFileLawInformation& law);

 private:
  uint32_t WriteAll(const CLawArray& laws);

  uint32_t m_lawCount = 0;
};
