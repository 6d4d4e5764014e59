// Functions of the GTK toolkit the framework has loaded, looked up by name
// (the library links no GTK of its own), and GLib's list they hand out.
//
//   const auto lSetTitle = kvo::toolkitFunction<void (*)(void*, const char*)>("gtk_window_set_title");
//   if (lSetTitle) lSetTitle(pWindow->GetHandle(), "Message");
#pragma once

#include <dlfcn.h>

namespace kvo {

// A GLib list (GList).
struct ToolkitList {
  void* mData;
  ToolkitList* mNext;
  ToolkitList* mPrevious;
};

// The function named pName, null when the loaded toolkit has none.
template <typename F>
F toolkitFunction(const char* pName) {
  return reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, pName));
}

}  // namespace kvo
