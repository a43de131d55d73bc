// A module of the test image with dialog templates and images of its own. Built twice, as
// TestResourcesA.dll and TestResourcesB.dll, which hold other templates and pictures under the
// same ids.
#include "Platform/Controls.h"
#include "Platform/Controls/tests/TestResourceIds.h"

namespace {

#if RESOURCES_MODULE_A
const platform::DialogItemTemplate kItems[] = {
    {u"TestButton", u"OK of A", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 5, 40, 14},
};
constexpr LPCWSTR kCaption = u"Gate of module A";
#else
const platform::DialogItemTemplate kItems[] = {
    {u"TestButton", u"OK of B", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 5, 40, 14},
    {u"TestButton", u"Cancel of B", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 50, 5, 40, 14},
};
constexpr LPCWSTR kCaption = u"Gate of module B";
#endif

const platform::DialogTemplate kDialogs[] = {
    {IDD_GATE, WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 30, kCaption, nullptr, 0, kItems, std::size(kItems), nullptr},
};
const platform::ModuleDialogTable g_dialogs(kDialogs);

}  // namespace
