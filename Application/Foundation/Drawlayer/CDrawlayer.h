// The library's application object. It carries no behaviour; programs that link the drawing
// layer may still name it.
#pragma once

class CDrawlayer {
 public:
  CDrawlayer();
  CDrawlayer& operator=(const CDrawlayer&);
};
