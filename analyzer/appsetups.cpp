// The measurement-setup commands; they call the project's setup file, which
// comes with the next change.
#include "analyzer/app.h"

void AnalyzerApp::onLoadMeasurementSetup(wxCommandEvent&) {}
void AnalyzerApp::onSaveMeasurementSetup(wxCommandEvent&) {}
