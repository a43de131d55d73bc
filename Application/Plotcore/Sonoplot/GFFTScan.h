// The FFT scan window: the spectrum of the current beam's A-scan on a frequency ruler across and a
// normalised amplitude ruler up, and a three-line title with the peak frequency and, 6 dB and
// 20 dB below the peak, the cut-off frequencies, the centre frequency and the bandwidth.
#pragma once

#include <cstdint>
#include <string>

#include "Application/Plotcore/Sonoplot/GScanUT.h"

class CGCurveObjUTFFT;

class CGFFTScan : public CGScanUT {
 public:
  static constexpr unsigned long kScanTypeId = 201003;
  static constexpr COLORREF kCurveColors[2] = {0x0000FFFF, 0x00000000};
  static constexpr int kTitleLines = 3;
  static constexpr int kTitleColumns = 9;

  // The results of the last title formatting, frequencies in MHz, bandwidths in Hz and percent.
  struct SCutOff {
    double lower = 0;
    double higher = 0;
    double centre = 0;
    double bandwidth = 0;
    double bandwidthPercent = 0;
  };

  CGFFTScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources,
            CAScanDataProcessorUltrasound* processor);
  ~CGFFTScan() override;

  using CGScanUT::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  void SetActive(bool active) override;
  PLOTCORE_STATUS Clear() override;
  PLOTCORE_STATUS SetDataQty(uint16_t quantity) override;
  PLOTCORE_STATUS UpdateXRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS UpdateYRulerZoombar(uint32_t changes, long entry) override;
  PLOTCORE_STATUS SetColorScheme(const int32_t& set, const uint8_t& index) override;
  PLOTCORE_STATUS RecalcObjPos() override;
  PLOTCORE_STATUS FormatTitle() override;
  PLOTCORE_STATUS SetDataRectified(bool rectified) override;
  virtual PLOTCORE_STATUS UpdateCurvesGroupID();

  // `ascans` holds `samples` samples: the A-scans of the group's contexts in context order, the
  // data quantity of samples each. A block that is not whole A-scans, or that ends before the
  // current context's, is refused with 0x80000005.
  PLOTCORE_STATUS UpdateSignal(const uint8_t* ascans, size_t samples);
  void SetFFTLimits(uint32_t start, uint32_t range);
  void SetFFTStart(uint32_t start);
  void SetLowerString(const std::u16string& text) { SetLabel(0, text); }
  void SetHigherString(const std::u16string& text) { SetLabel(1, text); }
  void SetCenterString(const std::u16string& text) { SetLabel(2, text); }
  void SetBandwidthMhzString(const std::u16string& text) { SetLabel(3, text); }
  void SetBandwidthPercentString(const std::u16string& text) { SetLabel(4, text); }
  void SetMaxString(const std::u16string& text) { SetLabel(5, text); }
  double ComputeValueOfPosition(uint32_t bin) const;
  double ComputeLowerFrequency(double attenuation, uint32_t peak) const;
  double ComputeHigherFrequency(double attenuation, uint32_t peak) const;
  static double ComputeBandwidthPercent(double lower, double higher, double centre);
  void SetCurveColor(COLORREF color);
  COLORREF GetCurveColor() const;
  bool IsRectified() const;

  CGCurveObjUTFFT* GetCurve() const { return m_curve; }
  double GetPeakFrequency() const { return m_peak; }
  // 0 at -6 dB, 1 at -20 dB.
  const SCutOff& GetCutOff(int index) const { return m_cutOffs[index == 0 ? 0 : 1]; }
  bool AreResultsValid() const { return m_resultsValid != 0; }

 protected:
  PLOTCORE_STATUS DrawObj(CDrawingInterface& drawing) override;
  PLOTCORE_STATUS UpdateObjectsGroupIndex() override;

 private:
  static constexpr int kLabelQty = 6;
  void SetLabel(int label, const std::u16string& text);
  void ClearDataZone();
  PLOTCORE_STATUS AfterZoombar(PLOTCORE_STATUS base, long entry);
  // The threshold P 10^(-A/20) under the peak's level, searched from the peak outwards.
  double CutOff(double attenuation, uint32_t peak, bool upwards) const;

  double m_peak = 0;
  SCutOff m_cutOffs[2];
  int32_t m_resultsValid = 0;
  CGCurveObjUTFFT* m_curve = nullptr;
  const uint8_t* m_levels = nullptr;
  std::u16string m_labels[kLabelQty];
};
