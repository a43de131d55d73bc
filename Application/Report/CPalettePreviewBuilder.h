// The preview of a colour palette file: the main colours as one strip and each special colour
// as a named swatch, both written as bitmap files beside the page.
#pragma once

#include "Application/Report/CHtmlReportBuilder.h"
#include "Application/Report/CReportSection.h"
#include "Platform/Gdi/WinGdi.h"

class CPaletteSection : public CReportSection {
 public:
  CPaletteSection();
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;
  virtual void GetSpecialColorName(DWORD index, CString& name) = 0;

  // The builder's arrays; the section does not own them.
  void SetColors(const PALETTEENTRY* mainColors, DWORD mainCount, const PALETTEENTRY* specialColors,
                 DWORD specialCount);

 private:
  CString MainColorsRow() const;
  CString SpecialColorsRows();

  const PALETTEENTRY* m_mainColors = nullptr;
  DWORD m_mainCount = 0;
  const PALETTEENTRY* m_specialColors = nullptr;
  DWORD m_specialCount = 0;
};

class CUTPaletteSection : public CPaletteSection {
 public:
  void GetSpecialColorName(DWORD index, CString& name) override;
};

class CECTPaletteSection : public CPaletteSection {
 public:
  void GetSpecialColorName(DWORD index, CString& name) override;
};

class CPalettePreviewBuilder : public CHtmlReportBuilder {
 public:
  enum : int { kSectionPreviewPalette = 26 };

  CPalettePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                         const CString& paletteFile);
  ~CPalettePreviewBuilder() override;

  bool Build(const CString& outputPath) override;
  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;

  bool LoadPalette(const CString& path, PALETTEENTRY*& mainColors, DWORD& mainCount, PALETTEENTRY*& specialColors,
                   DWORD& specialCount);
  // A picture one pixel wide, one row per colour, the first colour at the bottom. Whatever
  // stood at the path is replaced; a failure leaves no file.
  static bool WriteColorBitmap(const PALETTEENTRY* colors, DWORD count, const CString& path);

 protected:
  virtual CPaletteSection& PaletteSection() = 0;
  // Whether a palette that cannot be loaded still gives a page.
  virtual bool BuildsWithoutPalette() const = 0;

 private:
  void FreeColors();

  CString m_paletteFile;
  PALETTEENTRY* m_mainColors = nullptr;
  DWORD m_mainCount = 0;
  PALETTEENTRY* m_specialColors = nullptr;
  DWORD m_specialCount = 0;
};

class CUTPalettePreviewBuilder : public CPalettePreviewBuilder {
 public:
  using CPalettePreviewBuilder::CPalettePreviewBuilder;

 protected:
  CPaletteSection& PaletteSection() override { return m_section; }
  bool BuildsWithoutPalette() const override { return false; }

 private:
  CUTPaletteSection m_section;
};

class CECTPalettePreviewBuilder : public CPalettePreviewBuilder {
 public:
  using CPalettePreviewBuilder::CPalettePreviewBuilder;

 protected:
  CPaletteSection& PaletteSection() override { return m_section; }
  bool BuildsWithoutPalette() const override { return true; }

 private:
  CECTPaletteSection m_section;
};
