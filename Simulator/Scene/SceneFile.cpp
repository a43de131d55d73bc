/*
 * Turns the text of a scene file into a SceneDescription, or into a refusal that names the line at
 * fault. Load reads the file and hands its text to Parse, which takes it line by line: SettingsOf
 * gives the names an item allows, Settings splits and holds the pairs, and ParseItem moves them
 * into the scene. Once the last line is read, CheckReflectors fits the reflectors to the specimen
 * and fills in depths that follow from its thickness. The first error ends the work, and no partly
 * filled scene is returned.
 */
#include "Simulator/Scene/SceneFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

#include "Simulator/Bus/TextLines.h"

namespace sim {
namespace {

// Both bounds are inclusive. The name is also the key looked up in the line, so items can share a
// name with different bounds: `height` is 0 to 200 for a wedge but 0.1 to 1000 for a notch.
struct Limit {
  const char* name;
  double low;
  double high;
};

// What a person can sensibly put in front of the instrument; anything outside is a typo.
constexpr Limit kThickness{"thickness", 0.5, 1000};
// ParseItem also borrows these bounds for the `longitudinal` and `shear` settings.
constexpr Limit kVelocity{"velocity", 0.5, 15};
constexpr Limit kAttenuation{"attenuation", 0, 1};
constexpr Limit kWedgeAngle{"angle", 0, 80};
constexpr Limit kWedgeHeight{"height", 0, 200};
constexpr Limit kElements{"elements", 1, 128};
constexpr Limit kPitch{"pitch", 0.05, 10};
constexpr Limit kWidth{"width", 0.05, 10};
constexpr Limit kFrequency{"frequency", 0.5, 20};
constexpr Limit kBandwidth{"bandwidth", 0.1, 1.5};
constexpr Limit kX{"x", -2000, 2000};
constexpr Limit kDiameter{"diameter", 0.1, 50};
constexpr Limit kNotchHeight{"height", 0.1, 1000};
constexpr Limit kEncoder{"encoder", 0, 2};
// The lower bound stays above zero because encoder counts are divided by this value.
constexpr Limit kResolution{"resolution", 0.001, 100000};
constexpr Limit kCell{"cell", 0.01, 10};

using text::Fail;
using text::IsPrintable;
using text::NextLine;
using text::Trim;

// Takes the word off the front of the caller's view: "  sdh x=10" gives "sdh" and leaves " x=10".
// The result points into the same characters, and is empty when only blanks are left.
std::string_view NextWord(std::string_view& text) {
  text = Trim(text);
  size_t end = 0;
  while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
  std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// The settings of one line, each to be taken once by its item.
class Settings {
 public:
  // Stores views, not copies, so the line's text must outlive this object. `message` must not be
  // null here or in the other methods that take it; it is written only on failure.
  bool Split(std::string_view rest, std::string* message) {
    while (!(rest = Trim(rest)).empty()) {
      std::string_view word = NextWord(rest);
      size_t equals = word.find('=');
      // Refuses "x", "=5" and "x=". Only the first '=' divides the word, so any later one stays in
      // the value.
      if (equals == std::string_view::npos || equals == 0 || equals + 1 == word.size()) {
        *message = "expected name=value, found '" + std::string(word) + "'";
        return false;
      }
      std::string_view name = word.substr(0, equals);
      // Find returns the first match, so a second value under the same name would otherwise be
      // ignored in silence.
      for (const auto& entry : m_entries) {
        if (entry.name == name) {
          *message = "'" + std::string(name) + "' given twice";
          return false;
        }
      }
      // No item takes more than five settings; the cap keeps the search for duplicates short.
      if (m_entries.size() >= 16) {
        *message = "too many settings";
        return false;
      }
      m_entries.push_back({name, word.substr(equals + 1), false});
    }
    return true;
  }

  // Reads a number within its limits; `required` says whether it may be missing.
  bool Number(const Limit& limit, double& out, bool required, std::string* message) {
    Entry* entry = Find(limit.name);
    if (!entry) {
      // A missing optional setting succeeds and leaves `out` alone, which is how the defaults of
      // SceneDescription survive.
      if (required) *message = "'" + std::string(limit.name) + "' is missing";
      return !required;
    }
    entry->used = true;
    double value = 0;
    auto [end, ec] = std::from_chars(entry->value.data(), entry->value.data() + entry->value.size(), value);
    // "25mm" stops at the 'm' and is refused. A "nan" would slip through both range comparisons
    // below, so it has to be caught here.
    if (ec != std::errc() || end != entry->value.data() + entry->value.size() || !std::isfinite(value)) {
      *message = "'" + std::string(limit.name) + "' is not a number";
      return false;
    }
    if (value < limit.low || value > limit.high) {
      char range[96];
      std::snprintf(range, sizeof range, "%g to %g", limit.low, limit.high);
      *message = "'" + std::string(limit.name) + "' must be " + range;
      return false;
    }
    out = value;
    return true;
  }

  bool Whole(const Limit& limit, unsigned& out, bool required, std::string* message) {
    // Starts from the present value, so that a missing optional setting passes through and writes
    // the same number back.
    double value = out;
    if (!Number(limit, value, required, message)) return false;
    // The range alone would let 1.5 through as an encoder number. The limits used with this method
    // start at 0 or 1, so the cast below never sees a negative value.
    if (value != std::floor(value)) {
      *message = "'" + std::string(limit.name) + "' must be a whole number";
      return false;
    }
    out = static_cast<unsigned>(value);
    return true;
  }

  // False means only that the setting is absent, which is no error; checking the value is left to
  // the caller.
  bool Word(const char* name, std::string_view& out) {
    Entry* entry = Find(name);
    if (!entry) return false;
    entry->used = true;
    out = entry->value;
    return true;
  }

  // Every name is one of `known` (names separated by blanks), so that a misspelt setting is
  // named as such rather than reported as the one it was meant to be.
  bool AllKnown(std::string_view known, std::string* message) const {
    // Whole words are compared, so "thick" does not pass for "thickness". An empty list refuses
    // every setting, as `contact` and `backwall` need.
    for (const auto& entry : m_entries) {
      std::string_view rest = known;
      bool found = false;
      while (!found && !(rest = Trim(rest)).empty()) found = NextWord(rest) == entry.name;
      if (!found) {
        *message = "unknown setting '" + std::string(entry.name) + "'";
        return false;
      }
    }
    return true;
  }

  // Meaningful only after ParseItem has taken its settings. A name added to SettingsOf but not
  // read in ParseItem is refused here instead of being ignored.
  bool AllUsed(std::string* message) const {
    for (const auto& entry : m_entries) {
      if (!entry.used) {
        *message = "unknown setting '" + std::string(entry.name) + "'";
        return false;
      }
    }
    return true;
  }

 private:
  struct Entry {
    std::string_view name;
    std::string_view value;
    bool used;
  };
  // The pointer holds only until m_entries grows, so Split has to be finished before settings are
  // taken.
  Entry* Find(std::string_view name) {
    for (auto& entry : m_entries) {
      if (entry.name == name) return &entry;
    }
    return nullptr;
  }
  std::vector<Entry> m_entries;
};

// The settings each item takes; null for an unknown item.
const char* SettingsOf(std::string_view keyword) {
  // A new item or setting needs an entry here as well as its handling in ParseItem. An empty
  // string marks an item without settings, which differs from the null of an unknown one.
  static constexpr struct {
    std::string_view keyword;
    const char* settings;
  } kItems[] = {
      {"specimen", "thickness longitudinal shear attenuation wave"},
      {"contact", ""},
      {"wedge", "angle velocity height"},
      {"probe", "elements pitch width frequency bandwidth"},
      {"position", "x encoder resolution cell"},
      {"sdh", "x depth diameter"},
      {"fbh", "x depth diameter"},
      {"notch", "x height"},
      {"backwall", ""},
  };
  for (const auto& item : kItems) {
    if (item.keyword == keyword) return item.settings;
  }
  return nullptr;
}

// Writes straight into the scene, even when a later setting of the same line fails; Parse then
// drops the whole scene. The items for specimen, coupling, probe and position return early, while
// reflectors share the code at the end.
bool ParseItem(std::string_view keyword, Settings& settings, SceneDescription& scene,
               std::string* message) {
  using Kind = SceneDescription::ReflectorKind;
  if (keyword == "specimen") {
    std::string_view wave;
    // The chain stops at the first failure, so its order decides which error is reported: a line
    // with only `thickness` is told that 'longitudinal' is missing.
    if (!settings.Number(kThickness, scene.thickness, true, message) ||
        !settings.Number({"longitudinal", kVelocity.low, kVelocity.high}, scene.longitudinalVelocity,
                         true, message) ||
        !settings.Number({"shear", kVelocity.low, kVelocity.high}, scene.shearVelocity, true, message) ||
        !settings.Number(kAttenuation, scene.attenuation, false, message)) {
      return false;
    }
    // Equal velocities are refused too. Both settings are required, so this compares values from
    // the file and not defaults.
    if (scene.shearVelocity >= scene.longitudinalVelocity) {
      *message = "the shear velocity must be below the longitudinal velocity";
      return false;
    }
    if (settings.Word("wave", wave)) {
      if (wave == "longitudinal") scene.wave = SceneDescription::Wave::Longitudinal;
      else if (wave == "shear") scene.wave = SceneDescription::Wave::Shear;
      else {
        *message = "'wave' must be longitudinal or shear";
        return false;
      }
    }
    return true;
  }
  if (keyword == "contact") {
    scene.wedge = false;
    return true;
  }
  if (keyword == "wedge") {
    scene.wedge = true;
    return settings.Number(kWedgeAngle, scene.wedgeAngle, true, message) &&
           settings.Number(kVelocity, scene.wedgeVelocity, true, message) &&
           settings.Number(kWedgeHeight, scene.wedgeHeight, true, message);
  }
  if (keyword == "probe") {
    if (!settings.Whole(kElements, scene.elements, true, message) ||
        !settings.Number(kPitch, scene.pitch, true, message) ||
        !settings.Number(kWidth, scene.elementWidth, true, message) ||
        !settings.Number(kFrequency, scene.frequency, true, message) ||
        !settings.Number(kBandwidth, scene.bandwidth, true, message)) {
      return false;
    }
    // A width equal to the pitch is allowed; the elements then touch without a gap.
    if (scene.elementWidth > scene.pitch) {
      *message = "the element width must not exceed the pitch";
      return false;
    }
    return true;
  }
  if (keyword == "position") {
    // All four are optional, so a bare `position` line is valid and keeps the defaults.
    return settings.Number(kX, scene.positionX, false, message) &&
           settings.Whole(kEncoder, scene.encoder, false, message) &&
           settings.Number(kResolution, scene.countsPerMm, false, message) &&
           settings.Number(kCell, scene.cell, false, message);
  }
  SceneDescription::Reflector reflector;
  if (keyword == "sdh" || keyword == "fbh") {
    reflector.kind = keyword == "sdh" ? Kind::SideDrilledHole : Kind::FlatBottomHole;
    // Only the general range is checked here, where a depth of 0 still passes. Whether the hole
    // fits the plate is decided in CheckReflectors.
    if (!settings.Number(kX, reflector.x, true, message) ||
        !settings.Number({"depth", 0, kThickness.high}, reflector.depth, true, message) ||
        !settings.Number(kDiameter, reflector.size, true, message)) {
      return false;
    }
  } else if (keyword == "notch") {
    // The depth is left at 0 for now, as for the back wall, because it depends on a thickness that
    // may not have been read yet.
    reflector.kind = Kind::Notch;
    if (!settings.Number(kX, reflector.x, true, message) ||
        !settings.Number(kNotchHeight, reflector.size, true, message)) {
      return false;
    }
  } else if (keyword == "backwall") {
    reflector.kind = Kind::BackWall;
  } else {
    *message = "unknown item '" + std::string(keyword) + "'";
    return false;
  }
  // Tested before the push, so a scene holds at most kMaxReflectors.
  if (scene.reflectors.size() >= SceneFile::kMaxReflectors) {
    *message = "too many reflectors";
    return false;
  }
  scene.reflectors.push_back(reflector);
  return true;
}

// Reflectors are checked against the specimen once the whole file is read: the specimen line
// may come after them. A refusal names the reflector's line.
bool CheckReflectors(SceneDescription& scene, const std::vector<size_t>& lines, size_t& line,
                     std::string* message) {
  using Kind = SceneDescription::ReflectorKind;
  for (size_t i = 0; i < scene.reflectors.size(); ++i) {
    auto& reflector = scene.reflectors[i];
    // Set before the checks, so that on a refusal the caller holds the line of this reflector.
    // `lines` must have one entry per reflector, in the same order.
    line = lines[i];
    switch (reflector.kind) {
      case Kind::SideDrilledHole:
      case Kind::FlatBottomHole:
        // The hole must lie strictly inside. At a diameter of 1.5 in a 25 mm plate, a centre at 10
        // spans 9.25 to 10.75 and passes, while one at 24.25 reaches 25 and is refused.
        if (reflector.depth - reflector.size / 2 <= 0 || reflector.depth + reflector.size / 2 >= scene.thickness) {
          *message = "a hole lies outside the specimen";
          return false;
        }
        break;
      case Kind::Notch:
        if (reflector.size >= scene.thickness) {
          *message = "a notch must be lower than the specimen";
          return false;
        }
        // This is the depth of the notch's upper end: a height of 2 in a 25 mm plate gives 23.
        reflector.depth = scene.thickness - reflector.size;
        break;
      case Kind::BackWall:
        reflector.depth = scene.thickness;
        break;
    }
  }
  return true;
}

}  // namespace

// This scene does not pass through CheckReflectors, so the back wall's depth of 25 has to be kept
// equal to the default thickness by hand.
SceneDescription SceneDescription::Default() {
  SceneDescription scene;
  scene.reflectors = {{ReflectorKind::SideDrilledHole, 8, 10, 1.5},
                      {ReflectorKind::SideDrilledHole, 12, 18, 1.5},
                      {ReflectorKind::BackWall, 0, 25, 0}};
  return scene;
}

std::optional<SceneDescription> SceneFile::Parse(std::string_view text, std::string* error) {
  if (text.size() > kMaxFileSize) {
    Fail(error, 0, "the scene file is too large");
    return std::nullopt;
  }
  SceneDescription scene;
  bool seen[4] = {};  // specimen, probe, contact/wedge, position
  std::vector<size_t> reflectorLines;
  size_t number = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so the reported number matches the line in the file.
    ++number;
    std::string_view line = NextLine(text);
    // Length and characters are checked before the comment is cut off, so both rules hold inside
    // comments as well.
    if (line.size() > kMaxLine) {
      Fail(error, number, "line too long");
      return std::nullopt;
    }
    if (!IsPrintable(line)) {
      Fail(error, number, "only printable ASCII is allowed");
      return std::nullopt;
    }
    // A comment runs from '#' to the end of the line.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;

    std::string_view keyword = NextWord(line);
    const char* known = SettingsOf(keyword);
    if (!known) {
      Fail(error, number, "unknown item '" + std::string(keyword) + "'");
      return std::nullopt;
    }
    // `contact` and `wedge` share a slot, so a file with both is refused at the second. Reflectors
    // get -1 and may repeat.
    int once = keyword == "specimen" ? 0
               : keyword == "probe" ? 1
               : (keyword == "contact" || keyword == "wedge") ? 2
               : keyword == "position" ? 3
               : -1;
    std::string message;
    if (once >= 0) {
      if (seen[once]) {
        Fail(error, number, "'" + std::string(keyword) + "' given twice");
        return std::nullopt;
      }
      seen[once] = true;
    }
    // A new object for each line, so names need to be unique only within their own line.
    Settings settings;
    // The order matters: Split fills the entries, AllKnown reports a misspelt name before
    // ParseItem can call the right one missing, and AllUsed reads the marks that ParseItem leaves.
    if (!settings.Split(line, &message) || !settings.AllKnown(known, &message) ||
        !ParseItem(keyword, settings, scene, &message) || !settings.AllUsed(&message)) {
      Fail(error, number, message);
      return std::nullopt;
    }
    reflectorLines.resize(scene.reflectors.size(), number);
  }
  // When both are missing the specimen is the one reported. The coupling and the position may be
  // left out, and their defaults then stand.
  if (!seen[0] || !seen[1]) {
    Fail(error, 0, seen[0] ? "the probe is missing" : "the specimen is missing");
    return std::nullopt;
  }
  std::string message;
  size_t line = 0;
  if (!CheckReflectors(scene, reflectorLines, line, &message)) {
    Fail(error, line, message);
    return std::nullopt;
  }
  return scene;
}

std::optional<SceneDescription> SceneFile::Load(const std::string& hostPath, std::string* error) {
  struct stat info {};
  // Refuses directories, and also named pipes, where opening the file could wait for a writer.
  if (::stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    Fail(error, 0, "the scene file cannot be opened");
    return std::nullopt;
  }
  if (static_cast<size_t>(info.st_size) > kMaxFileSize) {
    Fail(error, 0, "the scene file is too large");
    return std::nullopt;
  }
  std::ifstream file(hostPath, std::ios::binary);
  if (!file) {
    Fail(error, 0, "the scene file cannot be opened");
    return std::nullopt;
  }
  // One byte over the limit, so that a file which has grown since the size check still reaches
  // Parse as too large.
  std::string text(kMaxFileSize + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A shorter file ends the read early, which is normal here. Without the cut the zero filler
  // would be parsed as text.
  text.resize(static_cast<size_t>(file.gcount()));
  // The scene holds only numbers and enum values, no views, so it does not depend on this local
  // text after the return.
  return Parse(text, error);
}

}  // namespace sim
