// The kinds of the message boxes: which buttons a box shows, and which large text a wait box shows.
#pragma once

// Every box answers the zero-based index of the pressed button.
enum eMessageType : int {
  eMT_OK = 0,         // OK
  eMT_OK_CANCEL = 1,  // OK, Cancel
  eMT_YES_NO = 2,     // Yes, No
  eMT_CLOSE = 3,      // Close
  eMT_NONE = 4,       // no button: only the program ends the box
  eMT_CANCEL = 5,     // Cancel
  eMT_UNDEFINED = 7,  // no button set chosen yet
};

enum eWaitType : int {
  eWT_WAIT = 1,
  eWT_LOADING = 2,
  eWT_SAVING = 3,
  eWT_GENERATING = 4,
  eWT_PRINTING = 5,
  eWT_PLAYING = 6,
  eWT_CALIBRATING = 7,
  eWT_SHUTTING_DOWN = 8,
  eWT_RESTARTING = 9,
  eWT_PROCESSING = 10,
};
