// The analyzer program: the framework creates the one AnalyzerApp.
#include "analyzer/app.h"

static wxAppInitializer sAnalyzerAppInitializer(createAnalyzerApp);

wxIMPLEMENT_WXWIN_MAIN
