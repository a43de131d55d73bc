#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Scene/SceneFile.h"

namespace {

using sim::SceneDescription;
using sim::SceneFile;

// Specimen and probe are the two items a scene can't do without. Both lines end in a newline so
// that further items can be appended directly; adding a line here would shift the line numbers
// expected in the refusal cases.
constexpr const char* kHeader =
    "specimen thickness=25 longitudinal=5.92 shear=3.23\n"
    "probe elements=16 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n";

TEST(SceneFile, ReadsEveryItem) {
  // The text also mixes layouts that must not matter: a CRLF line end, a leading tab, trailing
  // blanks and a comment line at the top.
  auto scene = SceneFile::Parse(
      "# a wedge scene\r\n"
      "specimen thickness=40 longitudinal=5.9 shear=3.2 attenuation=0.01 wave=shear\n"
      "wedge angle=36 velocity=2.33 height=5\n"
      "\tprobe elements=32 pitch=0.5 width=0.45 frequency=2.25 bandwidth=0.7   \n"
      "position x=-12.5 encoder=2 resolution=20 cell=0.25\n"
      "sdh x=10 depth=12 diameter=1.5\n"
      "fbh x=20 depth=30 diameter=2\n"
      "notch x=30 height=3\n"
      "backwall\n");
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->thickness, 40);
  EXPECT_EQ(scene->attenuation, 0.01);
  EXPECT_EQ(scene->wave, SceneDescription::Wave::Shear);
  // The velocity follows the chosen wave: with wave=shear it is the shear value 3.2, not the
  // longitudinal 5.9.
  EXPECT_EQ(scene->SpecimenVelocity(), 3.2);
  EXPECT_TRUE(scene->wedge);
  EXPECT_EQ(scene->wedgeAngle, 36);
  EXPECT_EQ(scene->wedgeVelocity, 2.33);
  EXPECT_EQ(scene->wedgeHeight, 5);
  EXPECT_EQ(scene->elements, 32u);
  EXPECT_EQ(scene->pitch, 0.5);
  EXPECT_EQ(scene->elementWidth, 0.45);
  EXPECT_EQ(scene->frequency, 2.25);
  EXPECT_EQ(scene->bandwidth, 0.7);
  EXPECT_EQ(scene->positionX, -12.5);
  EXPECT_EQ(scene->encoder, 2u);
  // Some settings land in fields with other names: resolution=20 is read back here, and a
  // reflector's diameter as its size.
  EXPECT_EQ(scene->countsPerMm, 20);
  EXPECT_EQ(scene->cell, 0.25);
  using Kind = SceneDescription::ReflectorKind;
  // Reflectors keep the order of their lines, which is why the checks below can go by index.
  ASSERT_EQ(scene->reflectors.size(), 4u);
  EXPECT_EQ(scene->reflectors[0].kind, Kind::SideDrilledHole);
  EXPECT_EQ(scene->reflectors[0].x, 10);
  EXPECT_EQ(scene->reflectors[0].depth, 12);
  EXPECT_EQ(scene->reflectors[0].size, 1.5);
  EXPECT_EQ(scene->reflectors[1].kind, Kind::FlatBottomHole);
  // A notch stands on the back wall: its tip is its height above it.
  EXPECT_EQ(scene->reflectors[2].kind, Kind::Notch);
  // The file gives only height=3, so the stored depth is derived from the specimen: 40 - 3 = 37.
  EXPECT_EQ(scene->reflectors[2].depth, 37);
  EXPECT_EQ(scene->reflectors[3].kind, Kind::BackWall);
  // The back wall takes no settings; its depth is the specimen thickness.
  EXPECT_EQ(scene->reflectors[3].depth, 40);
}

TEST(SceneFile, MinimalSceneIsContactWithoutReflectors) {
  // With neither a wedge nor a contact item the scene counts as contact, the wave falls back to
  // longitudinal and the encoder to 0.
  auto scene = SceneFile::Parse(kHeader);
  ASSERT_TRUE(scene);
  EXPECT_FALSE(scene->wedge);
  EXPECT_EQ(scene->wave, SceneDescription::Wave::Longitudinal);
  EXPECT_EQ(scene->encoder, 0u);
  EXPECT_TRUE(scene->reflectors.empty());
}

// The example of the README, as it stands there.
TEST(SceneFile, TakesTheReadmeExampleWithItsComments) {
  auto scene = SceneFile::Parse(
      "# comment\n"
      "specimen thickness=25 longitudinal=5.92 shear=3.23 attenuation=0.002 wave=longitudinal\n"
      "contact                                   # or: wedge angle=36 velocity=2.33 height=5\n"
      "probe elements=16 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n"
      "position x=0 encoder=1 resolution=10 cell=0.5\n"
      "sdh x=8 depth=10 diameter=1.5             # side-drilled hole\n"
      "fbh x=20 depth=15 diameter=2              # flat-bottom hole\n"
      "notch x=30 height=2                       # notch standing on the back wall\n"
      "backwall\n");
  ASSERT_TRUE(scene);
  EXPECT_FALSE(scene->wedge);
  EXPECT_EQ(scene->encoder, 1u);
  using Kind = SceneDescription::ReflectorKind;
  ASSERT_EQ(scene->reflectors.size(), 4u);
  EXPECT_EQ(scene->reflectors[0].kind, Kind::SideDrilledHole);
  EXPECT_EQ(scene->reflectors[0].size, 1.5);
  EXPECT_EQ(scene->reflectors[1].kind, Kind::FlatBottomHole);
  EXPECT_EQ(scene->reflectors[1].size, 2);
  EXPECT_EQ(scene->reflectors[2].kind, Kind::Notch);
  // Thickness 25 less height 2 gives the tip depth of 23.
  EXPECT_EQ(scene->reflectors[2].depth, 23);
  EXPECT_EQ(scene->reflectors[3].kind, Kind::BackWall);

  // A comment needs no blank before it, and may hold anything printable.
  auto tight = SceneFile::Parse(std::string(kHeader) + "sdh x=1 depth=5 diameter=1#x=9 = # \n");
  // The first '#' ends the value, so diameter reads as 1. Were the rest still parsed, x=9 would be
  // refused as a second x.
  ASSERT_TRUE(tight);
  ASSERT_EQ(tight->reflectors.size(), 1u);
  EXPECT_EQ(tight->reflectors[0].size, 1);
}

// Covers refusals of single values, of whole items and of the file as a whole. The name of a case
// only labels a failure; the text and message decide the result.
TEST(SceneFile, RefusesBadFilesWithTheirLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const std::string many = [] {
    std::string text = kHeader;
    for (int i = 0; i < 65; ++i) text += "sdh x=0 depth=10 diameter=1\n";
    return text;
  }();
  const Case cases[] = {
      {"no specimen", "probe elements=16 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n", "the specimen is missing"},
      {"no probe", "specimen thickness=25 longitudinal=5.92 shear=3.23\n", "the probe is missing"},
      {"unknown item", std::string(kHeader) + "crack x=1\n", "line 3: unknown item 'crack'"},
      {"unknown setting", std::string(kHeader) + "sdh x=1 depth=5 diameter=1 length=3\n",
       "line 3: unknown setting 'length'"},
      {"misspelt setting", std::string(kHeader) + "sdh x=1 depth=5 diamter=1\n", "line 3: unknown setting 'diamter'"},
      {"misspelt first setting", "probe elemnts=16 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n",
       "line 1: unknown setting 'elemnts'"},
      {"setting of another item", std::string(kHeader) + "notch x=1 depth=5 height=2\n",
       "line 3: unknown setting 'depth'"},
      {"missing setting", std::string(kHeader) + "sdh x=1 diameter=1\n", "line 3: 'depth' is missing"},
      {"not a number", std::string(kHeader) + "sdh x=1 depth=5mm diameter=1\n", "line 3: 'depth' is not a number"},
      {"not finite", std::string(kHeader) + "sdh x=nan depth=5 diameter=1\n", "line 3: 'x' is not a number"},
      {"out of range", "specimen thickness=25 longitudinal=5.92 shear=3.23 attenuation=2\n",
       "line 1: 'attenuation' must be 0 to 1"},
      {"half an element", "specimen thickness=25 longitudinal=5.92 shear=3.23\n"
                          "probe elements=1.5 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n",
       "line 2: 'elements' must be a whole number"},
      {"too many elements", "specimen thickness=25 longitudinal=5.92 shear=3.23\n"
                            "probe elements=129 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n",
       "line 2: 'elements' must be 1 to 128"},
      {"wide element", "specimen thickness=25 longitudinal=5.92 shear=3.23\n"
                       "probe elements=16 pitch=0.6 width=0.7 frequency=5 bandwidth=0.6\n",
       "line 2: the element width must not exceed the pitch"},
      {"shear above longitudinal", "specimen thickness=25 longitudinal=3 shear=3.23\n",
       "line 1: the shear velocity must be below the longitudinal velocity"},
      {"bad wave", "specimen thickness=25 longitudinal=5.92 shear=3.23 wave=surface\n",
       "line 1: 'wave' must be longitudinal or shear"},
      {"item twice", std::string(kHeader) + "specimen thickness=25 longitudinal=5.92 shear=3.23\n",
       "line 3: 'specimen' given twice"},
      {"wedge and contact", std::string(kHeader) + "contact\nwedge angle=30 velocity=2.3 height=4\n",
       "line 4: 'wedge' given twice"},
      {"setting twice", std::string(kHeader) + "sdh x=1 x=2 depth=5 diameter=1\n", "line 3: 'x' given twice"},
      {"bare word", std::string(kHeader) + "sdh x=1 depth=5 diameter=1 deep\n",
       "line 3: expected name=value, found 'deep'"},
      {"hole below the back wall", std::string(kHeader) + "backwall\nsdh x=1 depth=24.5 diameter=1.5\n",
       "line 4: a hole lies outside the specimen"},
      {"hole above a later specimen", "fbh x=1 depth=30 diameter=1\n" + std::string(kHeader),
       "line 1: a hole lies outside the specimen"},
      {"notch through the plate", std::string(kHeader) + "notch x=1 height=25\n",
       "line 3: a notch must be lower than the specimen"},
      {"control character", std::string(kHeader) + "sdh x=1\x01 depth=5 diameter=1\n",
       "line 3: only printable ASCII is allowed"},
      {"long line", std::string(kHeader) + "# " + std::string(300, 'x') + "\n", "line 3: line too long"},
      {"too large", std::string(kHeader) + std::string(SceneFile::kMaxFileSize, '\n'), "the scene file is too large"},
      {"too many reflectors", many, "line 67: too many reflectors"},
  };
  for (const auto& c : cases) {
    // A fresh string for each case keeps the message of one refusal from satisfying the next.
    std::string error;
    EXPECT_FALSE(SceneFile::Parse(c.text, &error)) << c.name;
    EXPECT_EQ(error, c.message) << c.name;
  }
}

TEST(SceneFile, LoadRefusesAMissingOrOversizedFile) {
  // The files are written below a temporary directory, so absent.txt can't exist by chance.
  platform::TemporaryRoot root;
  std::string error;
  EXPECT_FALSE(SceneFile::Load(root.path() + "/absent.txt", &error));
  EXPECT_EQ(error, "the scene file cannot be opened");

  std::string big = root.path() + "/big.txt";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before Load opens it. The content is one byte over the limit and forms a single overlong line,
  // so the expected message also shows that size is checked before lines.
  std::ofstream(big) << std::string(SceneFile::kMaxFileSize + 1, '#');
  EXPECT_FALSE(SceneFile::Load(big, &error));
  EXPECT_EQ(error, "the scene file is too large");

  std::string good = root.path() + "/good.txt";
  std::ofstream(good) << kHeader;
  // The error string still holds the previous refusal unless Load changes it, so only the result
  // is checked here; the text is printed on failure.
  EXPECT_TRUE(SceneFile::Load(good, &error)) << error;
}

}  // namespace
