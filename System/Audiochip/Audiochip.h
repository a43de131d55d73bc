// The registers of the instrument's AC'97 audio codec, reached through the codec controller's
// 256-byte register window at physical 0x40011000: channel volumes and mutes, the microphone
// boost and the record source.
//
// Every register operation maps the window when it begins (if it is not mapped) and releases it
// when it ends. Polls of the controller are bounded; a poll that reaches its bound goes on with
// the last word read. Without a window the operations act on nothing. The window pointer is
// process-wide and unguarded: callers use the codec from their user-interface thread.
#pragma once

#include "Platform/Kernel/WinTypes.h"

void InitAudiRegsPointer();
void FreeAudioRegsPointer();

void SetChannelStatus(DWORD index, WORD value);
void SetChannelVolume(DWORD index, BYTE volume);
BYTE GetChannelVolume(DWORD index);
void SetChannelMute(DWORD index, int mute);
int GetChannelMute(DWORD index);
void SetMicBoost(int on);
int GetMicBoost();
void SetRecordSource(BYTE source);
BYTE GetRecordSource();
