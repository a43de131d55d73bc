// Objident's classes, reached through COM for every test of this program.
#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "OBJIDENTLib.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kServers = ::testing::AddGlobalTestEnvironment(
    new ComServers({{u"Objident.dll", {&CLSID_ItemIdentity, &CLSID_IdentityProperty}}}));

}  // namespace
