// The hot spot of a test (the measuring point marked on the machine image)
// as the text of TESTS.IMAGE_COORDINATES: a narrow Boost XML archive with the
// header and one element "pHotSpot" holding the box, and no closing element
// of the archive (the text is taken before the archive ends).
//
//   TestTuple lTest;
//   lTest.IMAGE_COORDINATES = hotSpotToString(kvo::toHotSpotBox(x1, y1, x2, y2));
//   kvo::Box2<unsigned int> lBox = hotSpotFromString(lTest.IMAGE_COORDINATES);
//
// Neither throws: a failed write gives "", an empty or damaged text the box
// (0, 0, 0, 0). The stored top-level name is not compared on reading.
#pragma once

#include "rizazureva/foundation/box2.h"

#include <string>

std::string hotSpotToString(const kvo::Box2<unsigned int>& pHotSpot);
kvo::Box2<unsigned int> hotSpotFromString(const std::string& pText);
