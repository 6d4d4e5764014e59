// The soft access point manager: empty bases of the global settings that
// only trace their construction and destruction.
#include "rizazureva/testsupport/support_logcapture.h"

#include "rizazureva/foundation/softapmanager.h"
#include "rizazureva/foundation/globalsetting.h"

#include <gmock/gmock.h>

#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Being empty lets these bases add no storage of their own to a derived object.
static_assert(std::is_empty<SoftAPObservable>::value && std::is_empty<SoftAPManager>::value,
              "the soft-AP bases hold no data");
// Without a virtual destructor, an object must not be deleted through a pointer to one of these
// bases; the tests below hold each object by its exact type.
static_assert(!std::is_polymorphic<SoftAPObservable>::value && !std::is_polymorphic<SoftAPManager>::value,
              "the soft-AP bases have no virtual operations");
static_assert(std::is_base_of<SoftAPObservable, SoftAPManager>::value, "the manager is the observable");
static_assert(std::is_base_of<SoftAPManager, GlobalSetting>::value, "the settings carry the manager");

class SoftAPManagerTest : public LogCaptureTest {
 protected:
  // "<function>' message: <text>" of each entry of the soft-AP classes.
  std::vector<std::string> softAPEntries() {
    std::vector<std::string> lEntries;
    // Takes only what was logged since the last call, so each call uses up its entries and the
    // next one sees later ones.
    std::istringstream lLines(newLogBytes());
    std::string lLine;
    while (std::getline(lLines, lLine)) {
      const std::size_t lStart = lLine.find("'SoftAP");
      // The last quote ends the entry. The line part 'SoftAPManager::SoftAPManager' message:
      // Exiting...' yields the text between its outer quotes, and the quote after the function
      // name stays in.
      const std::size_t lEnd = lLine.rfind('\'');
      // With no closing quote, rfind returns the opening one again; skipping the line keeps the
      // length below from wrapping around.
      if (lStart == std::string::npos || lEnd <= lStart) continue;
      lEntries.push_back(lLine.substr(lStart + 1, lEnd - lStart - 1));
    }
    return lEntries;
  }
};

TEST_F(SoftAPManagerTest, TracesConstructionAndDestructionBaseFirstAndLast) {
  kvo::sDebugLevel = 10;
  // Discards what was logged before, so the first entries read are those of the constructor.
  newLogBytes();
  std::unique_ptr<SoftAPManager> lManager(new SoftAPManager);
  // C++ completes the base before the derived constructor body starts, so the two pairs follow
  // each other and do not nest.
  EXPECT_EQ(softAPEntries(), std::vector<std::string>({"SoftAPObservable::SoftAPObservable' message: Entering...",
                                                       "SoftAPObservable::SoftAPObservable' message: Exiting...",
                                                       "SoftAPManager::SoftAPManager' message: Entering...",
                                                       "SoftAPManager::SoftAPManager' message: Exiting..."}));
  // Destroyed here and not at the end of the test, so that the destructor entries can still be
  // read. They come in reverse: the manager first, then its base.
  lManager.reset();
  EXPECT_EQ(softAPEntries(), std::vector<std::string>({"SoftAPManager::~SoftAPManager' message: Entering...",
                                                       "SoftAPManager::~SoftAPManager' message: Exiting...",
                                                       "SoftAPObservable::~SoftAPObservable' message: Entering...",
                                                       "SoftAPObservable::~SoftAPObservable' message: Exiting..."}));
}

TEST_F(SoftAPManagerTest, TheSettingsObjectCreatesAndDestroysItsManager) {
  kvo::sDebugLevel = 10;
  newLogBytes();
  std::unique_ptr<GlobalSetting> lSettings(new GlobalSetting);
  const std::vector<std::string> lCreated = softAPEntries();
  // Two classes with two entries each. The size check is fatal because indexes 0 and 3 are read
  // next; other entries the settings write are filtered out.
  ASSERT_EQ(lCreated.size(), 4u);
  EXPECT_EQ(lCreated[0], "SoftAPObservable::SoftAPObservable' message: Entering...");
  EXPECT_EQ(lCreated[3], "SoftAPManager::SoftAPManager' message: Exiting...");
  lSettings.reset();
  const std::vector<std::string> lDestroyed = softAPEntries();
  ASSERT_EQ(lDestroyed.size(), 4u);
  EXPECT_EQ(lDestroyed[0], "SoftAPManager::~SoftAPManager' message: Entering...");
  EXPECT_EQ(lDestroyed[3], "SoftAPObservable::~SoftAPObservable' message: Exiting...");
}

TEST_F(SoftAPManagerTest, BelowLevelTenNothingIsLogged) {
  kvo::sDebugLevel = 10;
  newLogBytes();
  // Lowered only while the manager lives. Its block closes before the level goes back up, so
  // constructor and destructor both run at 9.
  kvo::sDebugLevel = 9;
  { SoftAPManager lManager; }
  kvo::sDebugLevel = 10;
  EXPECT_TRUE(softAPEntries().empty());
}

}  // namespace
