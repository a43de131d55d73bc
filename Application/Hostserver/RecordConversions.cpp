/*
 * Moves contexts, general set-ups, focal laws and version details between the older record layouts
 * and the current one. ToCurrent builds a new current record, while FromCurrent writes into a
 * record the caller already holds and leaves alone whatever it has no value for. Two templates
 * carry the context fields that the older layouts share, and the version 3 overloads add their own
 * on top. Each pair must be changed together, or a value that goes in will not come back in the
 * same field.
 */
#include "Application/Hostserver/RecordConversions.h"

#include <algorithm>

namespace hostserver {

namespace {

// The number, flags, body and curve that every layout has.
template <class Older>
Context CommonToCurrent(const Older& context) {
  Context current;
  current.number = context.number;
  current.grow = context.grow;
  current.enabled = context.enabled;
  current.body = context.body;
  // The older layouts hold a single curve, which becomes a list of one.
  current.curve.items.push_back(context.curve);
  return current;
}

template <class Older>
void CommonFromCurrent(const Context& current, Older& context) {
  // The cast follows the older field's own type, so a number outside that type's range does not
  // survive the way back.
  context.number = static_cast<decltype(context.number)>(current.number);
  context.grow = current.grow;
  context.enabled = current.enabled;
  context.body = current.body;
  // Only the first curve fits: of three, the second and third are dropped. With an empty list the
  // record keeps the curve it had, and the check also keeps front() off an empty list.
  if (!current.curve.items.empty()) context.curve = current.curve.items.front();
}

}  // namespace

Context ToCurrent(const ContextV1& context) { return CommonToCurrent(context); }

Context ToCurrent(const ContextV3& context) {
  Context current = CommonToCurrent(context);
  current.extra = context.extra;
  current.words = context.words;
  return current;
}

// The extra and words members are not handed back here, so a version 1 reply shows nothing of
// them.
void FromCurrent(const Context& current, ContextV1& context) { CommonFromCurrent(current, context); }

void FromCurrent(const Context& current, ContextV3& context) {
  CommonFromCurrent(current, context);
  context.extra = current.extra;
  context.words = current.words;
}

GeneralConfig ToCurrent(const GeneralConfigV1& general) {
  GeneralConfig current;
  current.general = general;
  return current;
}

// Only the nested part goes back; the rest of the current record has no place in version 1.
void FromCurrent(const GeneralConfig& current, GeneralConfigV1& general) { general = current.general; }

// The version 1 law keeps its scalars in another order and always 32 elements each way.
FocalLaw ToCurrent(const FocalLawV1& law) {
  FocalLaw current;
  current.number = law.number;
  current.wordsA = {law.wordA, law.wordB, law.wordC};
  current.shortA = law.shortA;
  current.shortB = law.shortB;
  // Five separate scalars become one array, and their positions are the contract with FromCurrent
  // below: intA is index 2 there too, and longs[0] is index 4.
  current.wordsB = {law.wordD, law.wordE, law.intA, law.intB, law.longs[0]};
  current.flagA = law.flagA;
  current.flagB = law.flagB;
  current.tableA = law.tableA;
  current.tableB = law.tableB;
  current.transmission.items.assign(law.transmission.begin(), law.transmission.end());
  current.reception.items.assign(law.reception.begin(), law.reception.end());
  return current;
}

void FromCurrent(const FocalLaw& current, FocalLawV1& law) {
  law.number = current.number;
  law.wordA = current.wordsA[0];
  law.wordB = current.wordsA[1];
  law.wordC = current.wordsA[2];
  law.shortA = current.shortA;
  law.shortB = current.shortB;
  law.wordD = current.wordsB[0];
  law.wordE = current.wordsB[1];
  law.intA = current.wordsB[2];
  law.intB = current.wordsB[3];
  law.longs[0] = current.wordsB[4];
  law.flagA = current.flagA;
  law.flagB = current.flagB;
  law.tableA = current.tableA;
  law.tableB = current.tableB;
  // The current lists can have any length, the old arrays cannot. With 40 elements the first 32
  // are copied; with 16, the old record's elements 16 to 31 stay as they were.
  const size_t tx = std::min<size_t>(current.transmission.items.size(), law.transmission.size());
  std::copy_n(current.transmission.items.begin(), tx, law.transmission.begin());
  const size_t rx = std::min<size_t>(current.reception.items.size(), law.reception.size());
  std::copy_n(current.reception.items.begin(), rx, law.reception.begin());
}

// Version details only travel towards the client, so there is no ToCurrent for them.
void FromCurrent(const VersionInfo& current, VersionInfoV1& version) {
  version.state = current.state;
  version.second = current.second;
  version.contexts = current.contexts;
  version.wordA = current.wordA;
  version.wordB = current.wordB;
  version.byteA = current.byteA;
  version.flag = current.flagB;
  version.shortA = current.moduleField;
  version.byteB = current.byteB;
  version.memory = current.memory;
  version.address = current.address;
  version.memoryB = current.memoryB;
  version.cpu = current.cpu;
  version.system = current.system;
  version.version = current.version;
  version.buildDate = current.buildDate;
  version.bytes = current.bytes;
  // Equal names do not mean equal fields here: the old wordC takes the current wordD, and the old
  // wordD the current wordE.
  version.wordC = current.wordD;
  version.wordD = current.wordE;
}

}  // namespace hostserver
