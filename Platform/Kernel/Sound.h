// The board's sound playback of wave files. The board here has no loudspeaker: a sound that would
// play is checked (a RIFF wave file of the instrument's file system) and recorded, so that the
// programs' alarms can be seen to sound.
#pragma once

#include <string>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_FILENAME 0x00020000

// TRUE when the wave file would play; FALSE for a missing file or one that is no wave file. A null
// sound stops what plays and answers TRUE.
BOOL PlaySound(LPCWSTR sound, HMODULE module, DWORD flags);
#define PlaySoundW PlaySound

namespace platform {

// The sounds played by this process, oldest first, and forgetting them.
std::vector<std::u16string> PlayedSounds();
void ForgetPlayedSounds();

}  // namespace platform
