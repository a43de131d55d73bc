// The previews of probe and wedge files: the record read from the file, shown through the
// parameters section of its kind.
#pragma once

#include <memory>

#include "Application/Report/CFilePreviewBuilder.h"
#include "Application/Report/FilePreviewSections.h"

// Forward declarations are enough because the records are held by unique_ptr. In return, each
// class that owns one needs its destructor defined where the record type is complete.
class CUT_PAProbeInformation;
class CUT_UTProbeInformation;
class CUT_PAWedgeInformation;
class CUT_UTWedgeInformation;
class CUTProbeCharacterisation2;

// Common part of the probe previews: tag routing, the optional characterization and the page run.
// A subclass adds the probe record, its section and the template choice, and must call LoadProbe
// from its own constructor.
class CProbePreviewBuilder : public CFilePreviewBuilder {
 public:
  // These ids share one number range with those of CFilePreviewBuilder, because ids not matched
  // here are forwarded to it. A new id must therefore not collide with one used there.
  enum : int { kSectionPreviewProbe = 27, kSectionPreviewProbeCharacterization = 28 };

  CProbePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                       double unitFactor, const CString& unitName, const bool& threeDecimals,
                       const CString& probePath);
  ~CProbePreviewBuilder() override;

  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;

  // Returns true only when the whole record was read. It does not touch m_probeLoaded; the
  // constructors store the result there.
  virtual bool LoadProbe(const CString& path) = 0;
  virtual bool HasProbe() const = 0;
  virtual CString ProbeSerialNumber() const = 0;

 protected:
  // Generates the page with the probe section active: false without a probe, and no page then.
  bool BuildProbePage(const CString& outputPath, const CString& templateName);
  // Returns a reference, so the implementing class must own a section that lives as long as the
  // builder.
  virtual CProbeSection& ProbeSection() = 0;
  virtual void SetProbeOnSection() = 0;

  double m_unitFactor;
  CString m_unitName;
  // Set from LoadProbe in the subclass constructors and tested by BuildProbePage before anything
  // is written.
  bool m_probeLoaded = false;
  // Null when no characterization could be read. It is declared before m_characterizationSection,
  // so the section, which is handed a raw pointer to it, is destroyed first.
  std::unique_ptr<CUTProbeCharacterisation2> m_characterization;
  CString m_characterizationFolder;
  CProbeCharacterizationSection m_characterizationSection;
};

class CPAProbePreviewBuilder : public CProbePreviewBuilder {
 public:
  CPAProbePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                         const CString& documentRoot, double unitFactor, const CString& unitName,
                         const bool& threeDecimals, const CString& probePath);
  ~CPAProbePreviewBuilder() override;
  bool Build(const CString& outputPath) override;
  bool LoadProbe(const CString& path) override;
  bool HasProbe() const override { return m_probe != nullptr; }
  CString ProbeSerialNumber() const override;

 private:
  CProbeSection& ProbeSection() override { return m_probeSection; }
  void SetProbeOnSection() override;
  // Declared ahead of m_probeSection on purpose of lifetime: members are destroyed in reverse
  // order, so the section goes before the record it was given.
  std::unique_ptr<CUT_PAProbeInformation> m_probe;
  CPAProbeSection m_probeSection;
};

class CUTProbePreviewBuilder : public CProbePreviewBuilder {
 public:
  CUTProbePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                         const CString& documentRoot, double unitFactor, const CString& unitName,
                         const bool& threeDecimals, const CString& probePath);
  ~CUTProbePreviewBuilder() override;
  bool Build(const CString& outputPath) override;
  bool LoadProbe(const CString& path) override;
  bool HasProbe() const override { return m_probe != nullptr; }
  CString ProbeSerialNumber() const override;

 private:
  CProbeSection& ProbeSection() override { return m_probeSection; }
  void SetProbeOnSection() override;
  // Keep this ahead of m_probeSection, which receives a raw pointer to the record.
  std::unique_ptr<CUT_UTProbeInformation> m_probe;
  CUTProbeSection m_probeSection;
};

// Wedge counterpart of CProbePreviewBuilder. It has no characterization and does not take the file
// path, which goes straight from the subclass constructor to LoadWedge.
class CWedgePreviewBuilder : public CFilePreviewBuilder {
 public:
  // Must stay distinct from the ids of the base class, which receives every id other than this
  // one.
  enum : int { kSectionPreviewWedge = 31 };

  CWedgePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                       double unitFactor, const CString& unitName, const bool& threeDecimals);
  ~CWedgePreviewBuilder() override;

  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;
  virtual bool LoadWedge(const CString& path) = 0;

 protected:
  // Returns false without generating when no wedge is loaded; otherwise returns the result of
  // Generate.
  bool BuildWedgePage(const CString& outputPath, const CString& templateName);
  virtual CWedgeSection& WedgeSection() = 0;
  virtual void SetWedgeOnSection() = 0;

  double m_unitFactor;
  CString m_unitName;
  // Guards the page as well as the single tags: while it is false, wedge keywords and blocks write
  // nothing.
  bool m_wedgeLoaded = false;
};

class CPAWedgePreviewBuilder : public CWedgePreviewBuilder {
 public:
  CPAWedgePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                         const CString& documentRoot, double unitFactor, const CString& unitName,
                         const bool& threeDecimals, const CString& wedgePath);
  ~CPAWedgePreviewBuilder() override;
  bool Build(const CString& outputPath) override;
  bool LoadWedge(const CString& path) override;

 private:
  CWedgeSection& WedgeSection() override { return m_wedgeSection; }
  void SetWedgeOnSection() override;
  // Owned here and passed to m_wedgeSection as a raw pointer, so it is declared first and
  // destroyed last.
  std::unique_ptr<CUT_PAWedgeInformation> m_wedge;
  CPAWedgeSection m_wedgeSection;
};

class CUTWedgePreviewBuilder : public CWedgePreviewBuilder {
 public:
  CUTWedgePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                         const CString& documentRoot, double unitFactor, const CString& unitName,
                         const bool& threeDecimals, const CString& wedgePath);
  ~CUTWedgePreviewBuilder() override;
  bool Build(const CString& outputPath) override;
  bool LoadWedge(const CString& path) override;

 private:
  CWedgeSection& WedgeSection() override { return m_wedgeSection; }
  void SetWedgeOnSection() override;
  // The same order rule holds here: the record must outlive the section declared after it.
  std::unique_ptr<CUT_UTWedgeInformation> m_wedge;
  CUTWedgeSection m_wedgeSection;
};
