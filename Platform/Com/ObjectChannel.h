// The connection between two programs over which one's objects are used by the other: the
// objects each side exports (by a number of the exporter's, with the count of references it
// handed out), the proxies each side holds, and the calls in both directions. One activation
// makes one channel; it ends when neither side holds anything of the other, or when the socket
// goes (the other program ended): calls waiting then fail with RPC_E_SERVER_DIED, later calls
// with RPC_E_DISCONNECTED, and what the other side held of this one is released.
// Not part of the platform's interface: include it only from Platform/Com sources and tests.
#pragma once

#include <memory>

#include "Platform/Com/Marshalling.h"

namespace platform::com {

class Channel;

enum class ChannelSide {
  Client,  // made to activate a class of another program
  Server,  // accepted by a program that serves classes
};

// Takes the connected socket (closed with the channel) and starts reading from it.
std::shared_ptr<Channel> OpenChannel(int socket, ChannelSide side);

// The client's first and only request: an object of the class, as an `iid` pointer;
// RPC_E_SERVER_DIED when the server went before it answered.
HRESULT ActivateThrough(const std::shared_ptr<Channel>& channel, REFCLSID clsid, REFIID iid, void** object);

// Ends the channel as if the other program had gone (tests; a program that shuts down).
void CloseChannel(const std::shared_ptr<Channel>& channel);

// The channels that live in this process (tests).
size_t LiveChannelCount();

}  // namespace platform::com
