// The live scans of the demonstration: the default setup made a sector of focused beams, pushed
// to the module's driver, acquired by the engine, and the DSP told to draw an A-scan of one beam
// and the S-scan of all into the captured video, in two view ports (DSP pixels: left, top, right,
// bottom). The demonstration program and its tests bring the scans up through it, on the device
// host or in their own process.
#pragma once

#include <functional>
#include <memory>

#include "Platform/Kernel/WinTypes.h"

class CUTAcquisition;
class CAScanDataProcessorUltrasound;
class CCScanDataProcessorUltrasound;
class CUTDrvLink;
struct IHXTIFF50;

class LiveScan {
 public:
  LiveScan();
  ~LiveScan();
  LiveScan(const LiveScan&) = delete;
  LiveScan& operator=(const LiveScan&) = delete;

  // A change to the sector's setup once it is in the driver and before the engine takes it,
  // made on the link that pushed it (a scan along an encoder, say); false stops the start.
  using SetupChange = std::function<bool(IHXTIFF50* document, CUTDrvLink& link)>;

  // On the acquisition driver's I/O-control handle, once the hardware is initialised; false
  // with the reason on standard error.
  bool Start(HANDLE driver, const RECT& ascan, const RECT& sscan, const SetupChange& change = {});
  // The beams acquired (0 before a start).
  unsigned long Beams() const;
  // The engine, the processors it fills and the setup it acquires, for whoever draws from the
  // acquired data (null before a start).
  CUTAcquisition* Engine();
  CAScanDataProcessorUltrasound* AScans();
  CCScanDataProcessorUltrasound* CScans();
  IHXTIFF50* Document();
  // Ends the acquisition and lets go of the video.
  void Stop();

 private:
  struct Run;
  std::unique_ptr<Run> m_run;
};
