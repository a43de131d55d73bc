#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"

CVQDViewClass::CVQDViewClass() = default;

CVQDViewClass::~CVQDViewClass() = default;
