// Depth of a diffracting tip from the arrival time of its signal, for one set of TOFD settings.
// An axis or a ruler builds one and converts every time with it instead of reading the setup
// per time.
#pragma once

class CTOFDComputeDepth {
 public:
  // Velocity in m/s, delay in s, the chord between the probe exit points and the distance of
  // that chord below the surface in m.
  CTOFDComputeDepth(const double& velocity, const double& delay, const double& pcsFlat,
                    const double& surfaceDistance);
  CTOFDComputeDepth(const CTOFDComputeDepth& other) = default;
  CTOFDComputeDepth& operator=(const CTOFDComputeDepth& other) = default;
  virtual ~CTOFDComputeDepth() = default;

  // The depth in m; valid is false for a time before the delay, or one shorter than the lateral
  // wave's path (then the depth is 0), or a negative depth (still returned).
  double Compute(const double& time, bool& valid) const;

 private:
  double m_velocity;
  double m_delay;
  double m_pcsFlat;
  double m_surfaceDistance;
};
