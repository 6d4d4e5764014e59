// Main of every GUI test program: wx starts once, then GoogleTest runs.
#include "guistartup.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  if (!guitest::startGui(argc, argv, guitest::AssertMode::FailTest)) return 1;
  const int lResult = RUN_ALL_TESTS();
  guitest::stopGui();
  return lResult;
}
