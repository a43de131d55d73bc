// Resource ids of the message library: its dialog template, texts and button pictures.
#pragma once

#include "Platform/Kernel/CString.h"

// The template of every message box and its three zones.
#define IDD_DIALOGKIT 20025
#define IDC_BUTTONS_ZONE 20501
#define IDC_EXTRA_CONTENT_ZONE 20505
#define IDC_MESSAGE_ZONE 20508

// Button captions.
#define IDS_CANCEL 20043
#define IDS_NO 20044
#define IDS_OK 20045
#define IDS_YES 20046
#define IDS_CLOSE 32815

// Wait texts.
#define IDS_WAIT 20401
#define IDS_LOADING 20169
#define IDS_SAVING 20365
#define IDS_GENERATING 20166
#define IDS_PRINTING 32908
#define IDS_PLAYING 20170
#define IDS_CALIBRATING 32995
#define IDS_SHUTTING_DOWN 20167
#define IDS_RESTARTING 20168
#define IDS_PROCESSING 32996

#define IDS_SAVE_MEMO_CHANGES 32816
#define IDS_FATAL_ERROR_WITH_EXCEPTION 32993
#define IDS_FATAL_ERROR 32994

// Button pictures.
#define IDB_ACCEPT_UP 20601
#define IDB_CANCEL_UP 20602
#define IDB_CLOSE_UP 20603

namespace dialogkit {

// Text of string `id` of the library's own table, whatever module state is current.
CString LoadLibraryString(UINT id);

}  // namespace dialogkit
