// ComPlainModule.dll: a library of the test image that serves no classes.
extern "C" __attribute__((visibility("default"))) int PlainModuleAnswer() { return 42; }
