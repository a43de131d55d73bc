// The places of the engine that report a fatal error. A report gives its unit and one of these
// numbers, and the number alone tells which check failed: each stands for one place, and the
// numbers are those the reports have always carried, so that old messages still point home.
#pragma once

namespace acq {

// "Acquisition": starting, stopping, pausing and ending the acquisition thread.
constexpr unsigned long kFatalStartBoardType = 546;
constexpr unsigned long kFatalStartThread = 554;
constexpr unsigned long kFatalStartEvents = 605;
constexpr unsigned long kFatalStartInterruptLine = 611;
constexpr unsigned long kFatalStartCommonBuffer = 620;
constexpr unsigned long kFatalStartInterruptBinding = 641;
constexpr unsigned long kFatalStartThreadReady = 660;
constexpr unsigned long kFatalStartRunAcknowledge = 695;
constexpr unsigned long kFatalStopNotRunning = 722;
constexpr unsigned long kFatalStopResumeAcknowledge = 730;
constexpr unsigned long kFatalStopAcknowledge = 735;
constexpr unsigned long kFatalPauseAcknowledge = 759;
constexpr unsigned long kFatalResumeNotPaused = 800;
constexpr unsigned long kFatalResumeAcknowledge = 817;
constexpr unsigned long kFatalHardUnPauseAcknowledge = 876;
constexpr unsigned long kFatalKillAcquisitionThread = 940;
constexpr unsigned long kFatalKillInterruptThread = 950;
constexpr unsigned long kFatalDueHalfCount = 1010;
constexpr unsigned long kFatalStorageModeWithoutThread = 1538;
// "Acquisition": the patch.
constexpr unsigned long kFatalAxisLimitOfEmptyPatch = 374;
constexpr unsigned long kFatalWorldScanIntoPatch = 1117;
constexpr unsigned long kFatalWorldIndexIntoPatch = 1153;

// "Template": an exception left a thread's work and ended the thread.
constexpr unsigned long kFatalThreadException = 422;

// "UTThreadFunctions" of the interrupt thread.
constexpr unsigned long kFatalInterruptWait = 1537;

// "ThreadFunctions": a pair of axis synchronisations that makes no scan mode, by the scan axis.
constexpr unsigned long kFatalRefusedPairScanTime = 171;
constexpr unsigned long kFatalRefusedPairScanEncoder1 = 272;
constexpr unsigned long kFatalRefusedPairScanEncoder2 = 374;
constexpr unsigned long kFatalRefusedPairScanOff = 430;
constexpr unsigned long kFatalRefusedPairScanOther = 439;

// "PrimaryStorage".
constexpr unsigned long kFatalStorageView = 150;
constexpr unsigned long kFatalStorageMapping = 157;
constexpr unsigned long kFatalStorageUnmapView = 176;
constexpr unsigned long kFatalStorageCloseMapping = 184;

// "FileIO": reading a stored part back.
constexpr unsigned long kFatalReadSeek = 196;
constexpr unsigned long kFatalReadShort = 209;

// "UTAcquisition".
constexpr unsigned long kFatalUtScanMode = 235;
constexpr unsigned long kFatalUtSpaceOfEmptyPatch = 505;
constexpr unsigned long kFatalUtSpaceOfStoreMode = 539;
constexpr unsigned long kFatalUtPlaybackPositionSize = 817;
constexpr unsigned long kFatalUtViewPortImage = 853;
constexpr unsigned long kFatalUtPaceOn = 1261;
constexpr unsigned long kFatalUtPaceOff = 1276;

// "UTThreadFunctions".
constexpr unsigned long kFatalUtIndexStep = 128;
constexpr unsigned long kFatalUtTransferOfStoreMode = 230;
constexpr unsigned long kFatalUtTransferTooLarge = 237;
constexpr unsigned long kFatalUtAScanProduction = 289;
constexpr unsigned long kFatalUtLayout = 384;
constexpr unsigned long kFatalUtReadBackSettings = 401;

// "UTFileIO": loading a data file.
constexpr unsigned long kFatalUtOpenDataFile = 337;
constexpr unsigned long kFatalUtLoadDataFile = 427;

// "ECTAcquisition".
constexpr unsigned long kFatalEctPatchMode = 319;
constexpr unsigned long kFatalEctCycleSize = 388;
constexpr unsigned long kFatalEctPaceOn = 503;
constexpr unsigned long kFatalEctPaceOff = 520;
// "ECTAcquisition": a reader waiting for the acquisition thread's data.
constexpr unsigned long kFatalEctPlaneAddressWait = 619;
constexpr unsigned long kFatalEctDisplayBufferWait = 662;
constexpr unsigned long kFatalEctPlaneReadingsWait = 757;
constexpr unsigned long kFatalEctReadingsWait = 867;

// "ECTThreadFunctions".
constexpr unsigned long kFatalEctParsingQuantity = 54;
constexpr unsigned long kFatalEctActiveInput = 59;
constexpr unsigned long kFatalEctPlaybackCycles = 291;
constexpr unsigned long kFatalEctHalfTooSmall = 311;
constexpr unsigned long kFatalEctCommonBufferTooSmall = 375;
constexpr unsigned long kFatalEctCellOfScanMode = 757;
constexpr unsigned long kFatalEctPlaybackStart = 1484;
constexpr unsigned long kFatalEctPlaybackWait = 1560;
constexpr unsigned long kFatalEctDspInit = 1800;
constexpr unsigned long kFatalEctDspStart = 1810;
constexpr unsigned long kFatalEctDspDataStorage = 1820;

// "ECTPrimaryStorage": a storage that does not fit the patch's.
constexpr unsigned long kFatalEctRawStorage = 75;
constexpr unsigned long kFatalEctXYStorage = 111;
constexpr unsigned long kFatalEctAlarmStorage = 147;
constexpr unsigned long kFatalEctTopTurnStorage = 222;

// "ECTFileIO".
constexpr unsigned long kFatalEctReloadStream = 186;

}  // namespace acq
