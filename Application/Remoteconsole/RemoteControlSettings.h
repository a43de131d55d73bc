// Where the remote-control settings are kept, for the manager and the documents that start it:
// "ENABLE" starts the listener, "KEYBOARD" switches its keyboard mode, "SERVICE_MODE" lets TCP
// clients use the manager's hardware and program commands, "LISTEN_ADDRESS" and "PORT" say where
// it listens. All off (or their defaults) when missing.
#pragma once

inline constexpr char16_t kRemoteControlKey[] = u"SOFTWARE\\KestrixNDT\\Tessivor\\REMOTE_CONTROL";
