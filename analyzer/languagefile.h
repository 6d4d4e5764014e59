// The text of "language.txt", the interface language the user chose: the
// program writes "german" or "english_us" without a line end.
#pragma once

#include <wx/language.h>

#include <istream>

// The language of a "language.txt" text: German when its first line is
// "german", U.S. English for any other text (also "english_us", an empty
// text, "German", a line ended by CR LF). Logs the line read. Reads up to
// the first line end.
wxLanguage readLanguageText(std::istream& rIn);
