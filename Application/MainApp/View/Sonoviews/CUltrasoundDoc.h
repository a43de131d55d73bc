// The ultrasound application's document: the ultrasound document base as it stands.
#pragma once

#include "Application/MainApp/Docframe/CVQDUTDocClass.h"

class CUltrasoundDoc : public CVQDUTDocClass {
 public:
  CUltrasoundDoc();
  ~CUltrasoundDoc() override;
};
