// The inspection program.
#include "galdrun/tormidaapp.h"

wxIMPLEMENT_APP(TormidaApp);
