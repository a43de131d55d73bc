// Where the engine shows the progress of a long copy of acquired data: the instrument's progress
// box, or a test's recorder.
#pragma once

class CAcquisitionProgress {
 public:
  virtual ~CAcquisitionProgress() = default;
  virtual void Open(unsigned long messageId, long high) = 0;
  virtual void SetPosition(long position) = 0;
};
