// The focal laws of a phased-array group made from its setup and written back into it: one
// context per law, each beam with its elements and delays, its refracted angle, its exit point
// (the beam's primary offset, from the wedge's reference) and its time in the wedge.
#pragma once

#include <string>

#include "Application/MainApp/View/Sonoviews/FocalLaws.h"

struct IHXTIFF50;
struct IGroupUT;

namespace sonoviews {

// The group's geometry and plan as its probe, wedge, calculator and law configuration give them;
// false with the reason when the group cannot have computed laws (a conventional group, a custom
// law configuration, no material velocity).
bool ReadLawSettings(IGroupUT* group, LawGeometry* geometry, LawPlan* plan, std::string* reason);

// Makes the laws of group `group` of the document and writes them; false with the reason, and
// the group's laws untouched, when no law can be made.
bool GenerateGroupLaws(IHXTIFF50* root, unsigned long group, std::string* reason);

// A conventional group has one law, fired by the conventional channel: its first context alone,
// of the conventional type, current; false with the reason when the document refuses it.
bool MakeConventionalLaw(IHXTIFF50* root, unsigned long group, std::string* reason);

}  // namespace sonoviews
