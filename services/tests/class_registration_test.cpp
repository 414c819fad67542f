// Writing and removing a class's registration with ClassRegistration.
#include <gtest/gtest.h>

#include "Common/COM/ClassRegistration.h"
#include "platform/base/module.h"
#include "testsupport/component_library.h"
#include "testsupport/tamsel_home.h"

namespace {

using namespace tamsel::testing;

constexpr CLSID kClass = MakeGuid("{3C1D6B40-6A57-4C4E-9D0B-1F1E2A6B7C10}");

class ClassRegistrationTest : public TamselTest {};

TEST_F(ClassRegistrationTest, InprocServerWritesThisModuleAndItsThreadingModel) {
  const struct {
    int threading;
    // The number is passed to RegisterServer as it stands: 2 must read back as Apartment and 5 as
    // Neutral.
    const char* model;
  } cases[] = {{2, "Apartment"}, {3, "Both"}, {4, "Free"}, {5, "Neutral"}, {1, ""}, {9, ""}};
  // Nothing is unregistered between the rounds, so each one also shows that the model of the round
  // before is overwritten.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.threading);
    ClassRegistration(kClass, KEY_ALL_ACCESS)
        .RegisterServer(ClassRegistration::kInprocServer, c.threading);
    // A null value name reads the key's default value, which holds the path of the server.
    EXPECT_EQ(ReadText(ClassKey(kClass) + "\\InprocServer32", nullptr), ModuleFileName(nullptr));
    EXPECT_EQ(ReadText(ClassKey(kClass) + "\\InprocServer32", "ThreadingModel"), c.model);
  }
}

TEST_F(ClassRegistrationTest, LocalServerWritesNoThreadingModel) {
  ClassRegistration(kClass, KEY_ALL_ACCESS)
      .RegisterServer(ClassRegistration::kLocalServer, ClassRegistration::kBoth);
  EXPECT_EQ(ReadText(ClassKey(kClass) + "\\LocalServer32", nullptr), ModuleFileName(nullptr));
  // nullopt stands for a value that does not exist, as distinct from one that is empty.
  EXPECT_EQ(ReadText(ClassKey(kClass) + "\\LocalServer32", "ThreadingModel"), std::nullopt);
  EXPECT_FALSE(KeyExists(ClassKey(kClass) + "\\InprocServer32"));
}

TEST_F(ClassRegistrationTest, ProgIdBothWaysAndUnregisterLeavesTheProgIdKey) {
  {
    // The inner block destroys the object first, so the checks below read what outlasts it.
    ClassRegistration registration(kClass, KEY_ALL_ACCESS);
    registration.RegisterProgID("Greyfen.TestClass");
    registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
  }
  // The ProgID is expected in two places, as the class key's default value and in its ProgID
  // subkey; the third check follows the way back from the ProgID to the class.
  EXPECT_EQ(ReadText(ClassKey(kClass), nullptr), "Greyfen.TestClass");
  EXPECT_EQ(ReadText(ClassKey(kClass) + "\\ProgID", nullptr), "Greyfen.TestClass");
  EXPECT_EQ(ReadText("Greyfen.TestClass\\CLSID", nullptr), GuidToString(kClass));

  ClassRegistration(kClass, KEY_ALL_ACCESS).Unregister();
  EXPECT_FALSE(KeyExists(ClassKey(kClass)));
  // The ProgID key still names the class after the class's own key has gone, so code that resolves
  // a ProgID can get a CLSID that is no longer registered.
  EXPECT_EQ(ReadText("Greyfen.TestClass\\CLSID", nullptr), GuidToString(kClass));
}

}  // namespace
