#include "Application/MainApp/View/Sonoviews/CUltrasoundDoc.h"

CUltrasoundDoc::CUltrasoundDoc() = default;
CUltrasoundDoc::~CUltrasoundDoc() = default;
