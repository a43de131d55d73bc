#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/Mfc.h"
#include "MfcTestSupport.h"

namespace {

// A small hierarchy as the system's code declares its classes.
class CProbe : public CObject {
  DECLARE_DYNAMIC(CProbe)
};

class CArrayProbe : public CProbe {
  DECLARE_DYNCREATE(CArrayProbe)
 protected:
  CArrayProbe() = default;  // only the run-time class creates it
};

class CWedge : public CObject {
  DECLARE_SERIAL(CWedge)
 public:
  int m_angle = 36;
};

// Its construction fails the way the framework's allocations fail.
class CUnbuildable : public CObject {
  DECLARE_DYNCREATE(CUnbuildable)
 public:
  CUnbuildable() { AfxThrowMemoryException(); }
};

class CChecked : public CObject {
 public:
  void AssertValid() const override { ++checks; }
  mutable int checks = 0;
};

IMPLEMENT_DYNAMIC(CProbe, CObject)
IMPLEMENT_DYNCREATE(CArrayProbe, CProbe)
IMPLEMENT_SERIAL(CWedge, CObject, 3)
IMPLEMENT_DYNCREATE(CUnbuildable, CObject)

}  // namespace

TEST(ObjectTest, KindOfFollowsTheDeclaredBases) {
  std::unique_ptr<CObject> probe(RUNTIME_CLASS(CArrayProbe)->CreateObject());
  ASSERT_NE(probe, nullptr);
  CWedge wedge;
  struct Case {
    const CObject* object;
    CRuntimeClass* runtimeClass;
    bool kind;
  } cases[] = {
      {probe.get(), RUNTIME_CLASS(CArrayProbe), true},
      {probe.get(), RUNTIME_CLASS(CProbe), true},
      {probe.get(), RUNTIME_CLASS(CObject), true},
      {probe.get(), RUNTIME_CLASS(CWedge), false},
      {&wedge, RUNTIME_CLASS(CWedge), true},
      {&wedge, RUNTIME_CLASS(CProbe), false},
      {&wedge, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.object->IsKindOf(c.runtimeClass), c.kind ? TRUE : FALSE)
        << c.object->GetRuntimeClass()->m_lpszClassName << " of "
        << (c.runtimeClass ? c.runtimeClass->m_lpszClassName : "null");
  }
  EXPECT_EQ(DYNAMIC_DOWNCAST(CProbe, probe.get()), probe.get());
  EXPECT_EQ(DYNAMIC_DOWNCAST(CProbe, static_cast<CObject*>(&wedge)), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CProbe, static_cast<CObject*>(nullptr)), nullptr);
}

TEST(ObjectTest, RecordsDescribeTheirClasses) {
  const CRuntimeClass* wedge = RUNTIME_CLASS(CWedge);
  EXPECT_STREQ(wedge->m_lpszClassName, "CWedge");
  EXPECT_EQ(wedge->m_nObjectSize, static_cast<int>(sizeof(CWedge)));
  EXPECT_EQ(wedge->m_wSchema, 3u);
  EXPECT_EQ(wedge->m_pBaseClass, RUNTIME_CLASS(CObject));
  EXPECT_EQ(RUNTIME_CLASS(CProbe)->m_wSchema, 0xFFFFu);
  EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
  EXPECT_TRUE(RUNTIME_CLASS(CArrayProbe)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(RUNTIME_CLASS(CObject)->IsDerivedFrom(RUNTIME_CLASS(CProbe)));
  EXPECT_STREQ(RUNTIME_CLASS(CFileException)->m_pBaseClass->m_lpszClassName, "CException");

  std::unique_ptr<CObject> created(wedge->CreateObject());
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetRuntimeClass(), wedge);
  EXPECT_EQ(static_cast<CWedge*>(created.get())->m_angle, 36);
}

TEST(ObjectTest, ClassesThatCannotBeCreatedGiveNull) {
  mfctest::DebugCapture capture;
  EXPECT_EQ(RUNTIME_CLASS(CProbe)->CreateObject(), nullptr) << "declared dynamic, not dyncreate";
  EXPECT_EQ(RUNTIME_CLASS(CUnbuildable)->CreateObject(), nullptr) << "its constructor failed";
}

TEST(ObjectTest, AssertValidAsksTheObject) {
  CChecked checked;
  ASSERT_VALID(&checked);
#ifndef NDEBUG
  EXPECT_EQ(checked.checks, 1);
#endif
}
