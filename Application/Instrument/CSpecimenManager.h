// The inspected part as the setup document describes it: thickness, radii, diameters and
// circumferences, and the radius at which it is inspected. Every answer reads the document anew,
// so it follows the current setup.
#pragma once

#include "Hxtiff.h"

class CSpecimenManager {
 public:
  CSpecimenManager() = default;
  virtual ~CSpecimenManager() = default;

  void Initialize(IHXTIFF50Ptr document) { m_document = document; }
  void Uninitialize() { m_document = nullptr; }

  // Each raises E_POINTER without a document or without its specimen groups.
  double GetThickness() const;
  double GetOuterRadius() const;
  double GetOuterDiameter() const;
  double GetOuterCircumference() const;
  double GetInnerRadius() const;
  double GetInnerDiameter() const;
  double GetInnerCircumference() const;
  Specimen_enumType GetType() const;
  // The outer radius of a plate or a tube inspected from outside, the inner radius of a tube
  // inspected from inside, and 0.01 for every shape without a ray geometry (never 0, since
  // callers divide by it).
  double GetInspectionRadius() const;
  double GetInspectionDiameter() const;
  double GetInspectionCircumference() const;

 protected:
  IHXTIFF50Ptr GetInspectionFilePointer() const;
  ISpecimenDimensionPtr GetSpecimenDimensionPointer() const;
  ISpecimenInformationPtr GetSpecimenInformationPointer() const;

  IHXTIFF50Ptr m_document;
};
