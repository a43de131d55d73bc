// The classes of Objlist and of Objident, whose identities the containers create, reached through
// COM for every test of this program.
#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "OBJLISTLib.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kServers = ::testing::AddGlobalTestEnvironment(new ComServers({
    {u"Objident.dll", {&CLSID_ItemIdentity, &CLSID_IdentityProperty}},
    {u"Objlist.dll", {&CLSID_ObjectsList, &CLSID_IndexableObjectsList}},
}));

}  // namespace
