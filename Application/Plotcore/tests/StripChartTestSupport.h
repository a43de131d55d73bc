// A strip-chart window with a chosen number of curves of a chosen length: each data update
// either starts every curve over at zero (after redraw-all) or moves it on by one sample
// taken from a per-curve sequence, the newest sample first, on a black layout. The samples
// change gradually, as a measured signal does from one reading to the next.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Plotcore/GCurveObj.h"
#include "Application/Plotcore/StripChartScan.h"

namespace plotcoretest {

class CTestStripChart : public CStripChartScan {
 public:
  CTestStripChart(CAxis* x, CAxis* y, uint32_t curves, uint32_t length)
      : CStripChartScan(11, x, y, nullptr, nullptr), m_curveQty(curves), m_length(length) {}

  PLOTCORE_STATUS UpdateSignal(const bool&, const bool&, const POINT&, const POINT&) override {
    if (m_values.size() != m_curves.size()) m_values.assign(m_curves.size(), std::vector<double>(m_length, 0.0));
    ++m_step;
    // The curves draw straight into the layout: what they drew last goes first.
    if (m_layout.IsCreated()) m_layout.Clear(0);
    for (size_t c = 0; c < m_curves.size(); ++c) {
      std::vector<double>& values = m_values[c];
      if (m_redrawAll) {
        values.assign(m_length, 0.0);
      } else {
        values.pop_back();
        values.insert(values.begin(), Sample(c, m_step));
      }
      if (!m_curves[c]) continue;
      // Starting over also rebuilds the curve's tables for the rulers as they are now.
      if (m_redrawAll) m_curves[c]->SetDataQty(m_length, true, false);
      m_curves[c]->SetXData(ePlotcore_Curve_Double, values.data(), true);
    }
    m_redrawAll = false;
    return kPlotcoreDone;
  }
  uint32_t GetCurveQty() override { return m_curveQty; }
  uint32_t GetCurveLength(const unsigned char& group) override {
    lengthGroups.push_back(group);
    return m_length;
  }
  // Curve c at step s: a triangle between 10 and 90, 2 a step, each curve 5 steps further on.
  static double Sample(size_t c, uint64_t s) {
    const int64_t t = static_cast<int64_t>((s + 40 + 5 * c) % 80) - 40;
    return 10.0 + 2.0 * static_cast<double>(t < 0 ? -t : t);
  }
  const std::vector<double>& Values(size_t c) const { return m_values[c]; }

  std::vector<unsigned char> lengthGroups;

 private:
  uint32_t m_curveQty;
  uint32_t m_length;
  uint64_t m_step = 0;
  std::vector<std::vector<double>> m_values;
};

}  // namespace plotcoretest
