// The demo machine model of the inspection program, written into a models
// database made from the schema: "Pump P-100" of "Demo Works" (family
// "Centrifugal pumps") with one drawn machine image and two tests marked on
// it, each with its detail image, instructions and one time measure:
//   "Bearing housing": acceleration on x for 5 s, "Maximum" at 3 m/s²;
//   "Pump base": acceleration on y for 1 s, "Warning" at 1 m/s² and
//   "Maximum" at 50 m/s².
// A simulated sensor with its default signals (x 5 m/s², y 2 m/s²) fails the
// first and passes the second with a warning. `scripts/run tormida` and the
// end-to-end test share it through the program tormida_demodb.
//
//   AutoTransaction lTransaction;
//   const kvo::DemoModel lModel = kvo::writeDemoModel(QueryEngine::getInstance());
//
// Needs the PNG handler of wx. Throws wruntime_error when a row cannot be
// written.
#pragma once

#include "wxcomponents/modelsdb/qmeditortuples.h"

#include <wx/image.h>

#include <string>
#include <vector>

class QueryEngine;

namespace kvo {

struct DemoModel {
  ModelTuple mModel;
  ImageTuple mMachineImage;
  std::vector<TestTuple> mTests;        // in insertion (database) order
  std::vector<MeasureTuple> mMeasures;  // one per test, same order
};

// The drawn machine image (400 x 300) and the marked boxes of the two tests.
wxImage demoMachineImage();

// Writes the model in the engine's current transaction.
DemoModel writeDemoModel(QueryEngine& rEngine);

// Copies the empty database pSource to pTarget (through a temporary file
// beside it; the target's folder is made when missing) and writes the demo
// model into the copy; false, with the reason naming pTarget in rError, when
// anything fails (pTarget is then left as it was).
bool makeDemoDatabase(const std::wstring& pSource, const std::wstring& pTarget, std::wstring& rError);

}  // namespace kvo
