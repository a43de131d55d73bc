// The demonstration's setup turned into a scan of one line along encoder 1, each move of the
// probe by one cell pacing one cycle. Apart from the scans' tests, whose container headers name
// the sound paths as the setup document's header does.
#pragma once

class CUTDrvLink;
struct IHXTIFF50;

namespace livescantest {

struct LineScan {
  double countsPerMm;
  double cellMm;
  unsigned long cells;
};

// On the link that pushed the setup; false when the document or the board refuses it.
bool ScanAlongEncoder(IHXTIFF50* document, CUTDrvLink& link, const LineScan& line);

}  // namespace livescantest
