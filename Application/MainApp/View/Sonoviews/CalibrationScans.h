// What the calibration wizard tells the scans, made where the setup document's header is not
// seen: gates shown or hidden, the contexts' angles, the calibration section, the references
// and tolerances drawn over the A-scan and the calibration scans. Each answers false when the
// scans refused a step; without the component there is nothing to tell and each answers true,
// but the questions (angles, visibility) answer false.
#pragma once

#include <cstdint>

namespace sonoviews {

class CScanGraphics;

// gate: 0 I, 1 A, 2 B.
bool CalibrationShowGate(CScanGraphics& graphics, uint8_t group, int gate, bool shown);
bool CalibrationIsGateVisible(const CScanGraphics& graphics, uint8_t group, int gate, bool& shown);
bool CalibrationShowGDI(CScanGraphics& graphics, bool shown);
bool CalibrationContextAngle(const CScanGraphics& graphics, uint8_t group, uint16_t context, double& degrees);
bool CalibrationContextFromAngle(const CScanGraphics& graphics, uint8_t group, double degrees, uint16_t& context);
bool HasCalibrationScans(const CScanGraphics& graphics);
bool HasSScans(const CScanGraphics& graphics);
// The section to the calibration scans and to the S-scans' sector cursor of the group.
void SendCalibrationSection(CScanGraphics& graphics, uint8_t group, uint16_t first, uint16_t last);
void ShowSScanSectorCursor(CScanGraphics& graphics, bool shown);
void UpdateSScanSectorCursor(CScanGraphics& graphics);
// mode: 0 peak, 1 edge.
void SendCalibrationGateAMeasurementMode(CScanGraphics& graphics, int mode);
// type: 0 radius, 1 projected (depth or thickness).
void SendCalibrationEchoType(CScanGraphics& graphics, int type);
// The A-scan's reference indicator (1 or 2) at a position of the ultrasound axis.
bool SetAScanEchoReference(CScanGraphics& graphics, uint8_t group, int indicator, double position);
// The phased-array calibration scan's reference position and tolerance.
bool SetCalibrationScanEchoReference(CScanGraphics& graphics, double position, double tolerance);
// The A-scan's three reference and tolerance indicators hidden.
void HideAScanReferences(CScanGraphics& graphics, uint8_t group);
// The sound limits of the first calibration scan in wedge-delay mode; false without one.
bool CalibrationScanSoundLimits(const CScanGraphics& graphics, double& low, double& high);
// The container's gate limits of a group in the displayed unit: start, width and start offset.
bool CalibrationGateLimits(const CScanGraphics& graphics, uint8_t group, int gate, double& start, double& width,
                           double& offset);
// The calibration scans shown take the data of a patch cell (their envelopes grow with it).
bool UpdateCalibrationSignals(CScanGraphics& graphics, uint32_t scanPosition, uint32_t indexPosition);
// The TOFD ruler of the group's scans shown (a TOFD calibration holds) or taken away.
bool EnableTOFDRuler(CScanGraphics& graphics, uint8_t group, bool enable);
// Every calibration scan's envelope started again.
void ClearCalibrationScans(CScanGraphics& graphics);
// The calibration scan's title kind (1000 sensitivity, 1001 TCG).
bool SetCalibrationScanTitle(CScanGraphics& graphics, int32_t kind);

}  // namespace sonoviews
