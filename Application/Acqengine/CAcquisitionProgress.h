// Where the engine shows the progress of a long copy of acquired data, and the warning that stops
// one: the instrument's progress and message boxes, or a test's recorder.
#pragma once

class CAcquisitionProgress {
 public:
  virtual ~CAcquisitionProgress() = default;
  virtual void Open(unsigned long messageId, long high) = 0;
  // False once the user cancelled: the operation that shows the progress may end early.
  virtual bool SetPosition(long position) = 0;
  // A warning box (OK only) with the text of `messageId`.
  virtual void Warn(unsigned long messageId) = 0;
};
