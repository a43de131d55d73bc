#include "Application/HXTiff/Setupmodel/SetupStrings.h"

#include <iterator>

namespace hxtiff {

namespace {

struct Entry {
  UINT id;
  const char16_t* text;
};

// Captions and values of the default user fields, in pairs.
constexpr UINT kFirstUserFieldString = 131;
constexpr ULONG kCaptionedUserFields = 7;

constexpr Entry kStrings[] = {
    {127, u"Data####"},   {129, u"Report####"}, {130, u"Screen####"},
    {131, u"Contractor"}, {132, u"Name"}, {133, u"Technician"}, {134, u"Name"},        {135, u"Customer"},
    {136, u"Name"},       {137, u"Project"}, {138, u"Name"},   {139, u"Site"},          {140, u"Name"},
    {141, u"Part Number"}, {142, u"Name"},   {143, u"Procedure"}, {144, u"Name"},
    {146, u"Undefined"},  {147, u"Conductivity####"}, {148, u"Thickness####"},
};

}  // namespace

const char16_t* SetupString(UINT id) {
  for (const Entry& entry : kStrings)
    if (entry.id == id) return entry.text;
  return nullptr;
}

UserFieldText DefaultUserField(ULONG position) {
  if (position >= kCaptionedUserFields) return {u"", u""};
  const UINT caption = kFirstUserFieldString + 2 * position;
  return {SetupString(caption), SetupString(caption + 1)};
}

}  // namespace hxtiff
