// Which lines of a program's error output are GTK's diagnostics of a fault
// of ours: criticals of GTK, GDK and GLib (GObject, GIO included) and GTK's
// warnings ("Gtk-WARNING **: Negative content width ..."). Header only, for
// the tests that read a child program's output as well.
#pragma once

#include <string>

namespace guitest {

inline bool isGtkDiagnostic(const std::string& pLine) {
  for (const char* lMark : {"Gtk-CRITICAL **", "Gdk-CRITICAL **", "GLib-CRITICAL **", "GLib-GObject-CRITICAL **",
                            "GLib-GIO-CRITICAL **", "Gtk-WARNING **"})
    if (pLine.find(lMark) != std::string::npos) return true;
  return false;
}

}  // namespace guitest
