// Where the ultrasound link reports a failed step and shows the progress of a long push. The
// instrument uses the message library (fatal-error report, progress box); a caller may put its
// own in place, the view of a test for one.
#pragma once

namespace setuplinks {

class LinkFeedback {
 public:
  virtual ~LinkFeedback() = default;
  // A failed step: the source unit and the line of the report. The program goes on.
  virtual void FatalError(const char16_t* sourceFile, unsigned long line) = 0;
  virtual void OpenProgress(long high) = 0;
  virtual void SetProgress(long position) = 0;
};

// The instrument's: ShowFatalError and the message facade's progress box with the library's
// "Initializing hardware..." text.
LinkFeedback& InstrumentFeedback();

}  // namespace setuplinks
