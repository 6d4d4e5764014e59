#include "layoutprobe.h"

#include "gtkdiagnostics.h"

#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/html/htmlwin.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace guitest {

namespace {

// GTK reports a static box's screen position below its label; its
// position in the parent is right.
wxRect screenRect(const wxWindow* pWindow) {
  if (dynamic_cast<const wxStaticBox*>(pWindow) && pWindow->GetParent())
    return wxRect(pWindow->GetParent()->ClientToScreen(pWindow->GetPosition()), pWindow->GetSize());
  return pWindow->GetScreenRect();
}

const wxScrollHelperBase* scrollerOf(const wxWindow* pWindow) {
  return dynamic_cast<const wxScrollHelperBase*>(pWindow);
}

// The part of pParent's screen where its children can be seen: its client
// area, or for a scrolling window the whole scrolled area.
wxRect childArea(const wxWindow* pParent) {
  const wxPoint lOrigin = pParent->ClientToScreen(wxPoint(0, 0));
  if (const wxScrollHelperBase* lScroller = scrollerOf(pParent)) {
    const wxPoint lStart = lScroller->CalcScrolledPosition(wxPoint(0, 0));
    const wxSize lVirtual = pParent->GetVirtualSize();
    const wxSize lClient = pParent->GetClientSize();
    return wxRect(lOrigin + lStart, wxSize(std::max(lVirtual.x, lClient.x), std::max(lVirtual.y, lClient.y)));
  }
  return wxRect(lOrigin, pParent->GetClientSize());
}

bool inside(const wxRect& pInner, const wxRect& pOuter, int pTolerance = 1) {
  return pInner.x >= pOuter.x - pTolerance && pInner.y >= pOuter.y - pTolerance &&
         pInner.GetRight() <= pOuter.GetRight() + pTolerance && pInner.GetBottom() <= pOuter.GetBottom() + pTolerance;
}


// Windows a composite control places itself (a list's header and rows, a
// text field's scroll bars): judged as part of their owner.
bool ownsItsChildren(const wxWindow* pWindow) {
  return dynamic_cast<const wxDataViewCtrl*>(pWindow) || dynamic_cast<const wxListCtrl*>(pWindow) ||
         dynamic_cast<const wxTextCtrl*>(pWindow) || dynamic_cast<const wxGLCanvas*>(pWindow);
}

bool isBelow(const wxWindow* pWindow, const wxWindow* pAncestor) {
  for (const wxWindow* lUp = pWindow; lUp; lUp = lUp->GetParent())
    if (lUp == pAncestor) return true;
  return false;
}

// A frame's status bar, tool bar and menu bar lie outside its client area.
bool isFrameBar(const wxWindow* pParent, const wxWindow* pChild) {
  const wxFrame* lFrame = dynamic_cast<const wxFrame*>(pParent);
  if (!lFrame) return false;
  const wxWindow* lBars[] = {lFrame->GetStatusBar(), lFrame->GetToolBar(), lFrame->GetMenuBar()};
  return std::find(std::begin(lBars), std::end(lBars), pChild) != std::end(lBars);
}

class Walk {
 public:
  explicit Walk(const LayoutLimits& pLimits) : mLimits(pLimits) {}

  void window(const wxWindow* pWindow, bool pIsRoot) {
    if (!pWindow->IsShown()) return;
    if (!pIsRoot && !own(pWindow)) return;
    if (ownsItsChildren(pWindow)) return;
    std::vector<const wxWindow*> lShown;
    for (const wxWindow* lChild : pWindow->GetChildren()) {
      if (lChild->IsTopLevel() || !lChild->IsShown() || isFrameBar(pWindow, lChild)) continue;
      lShown.push_back(lChild);
    }
    const wxRect lArea = childArea(pWindow);
    std::vector<const wxWindow*> lWhole;
    for (const wxWindow* lChild : lShown) {
      if (!inside(screenRect(lChild), lArea))
        fault(lChild, "cut by its parent " + describeWindow(pWindow));
      else
        lWhole.push_back(lChild);
    }
    for (size_t i = 0; i < lShown.size(); ++i) {
      if (dynamic_cast<const wxStaticBox*>(lShown[i])) continue;
      for (size_t j = i + 1; j < lShown.size(); ++j) {
        if (dynamic_cast<const wxStaticBox*>(lShown[j])) continue;
        wxRect lCommon = screenRect(lShown[i]).Intersect(screenRect(lShown[j]));
        if (lCommon.width > 1 && lCommon.height > 1)
          fault(lShown[i], "overlaps its sibling " + describeWindow(lShown[j]));
      }
    }
    // The parts of a cut window are not judged again.
    for (const wxWindow* lChild : lWhole) window(lChild, false);
  }

  std::vector<std::string> mFaults;

 private:
  int contentHeight(const wxWindow* pWindow) const {
    if (dynamic_cast<const wxDataViewCtrl*>(pWindow) || dynamic_cast<const wxListCtrl*>(pWindow)) return mLimits.mListHeight;
    if (dynamic_cast<const wxHtmlWindow*>(pWindow)) return mLimits.mHtmlHeight;
    const wxTextCtrl* lText = dynamic_cast<const wxTextCtrl*>(pWindow);
    return lText && lText->IsMultiLine() ? mLimits.mTextHeight : 0;
  }

  // False when the window is faulty as a whole (its parts are not judged).
  bool own(const wxWindow* pWindow) {
    const wxSize lSize = pWindow->GetSize();
    if (const wxGLCanvas* lCanvas = dynamic_cast<const wxGLCanvas*>(pWindow)) {
      const bool lPlot = !mLimits.mPlotArea || isBelow(lCanvas, mLimits.mPlotArea);
      const int lWidth = mLimits.mCanvasWidth;
      const int lHeight = lPlot ? mLimits.mCanvasHeight : mLimits.mSideCanvasHeight;
      if (lSize.x < lWidth || lSize.y < lHeight)
        fault(lCanvas, "plot smaller than " + std::to_string(lWidth) + "x" + std::to_string(lHeight));
      return false;
    }
    if (dynamic_cast<const wxStaticLine*>(pWindow)) return true;
    if (const int lLimit = contentHeight(pWindow)) {
      if (lSize.y < lLimit) fault(pWindow, "lower than " + std::to_string(lLimit));
      return false;
    }
    if (lSize.x <= 1 || lSize.y <= 1) {
      fault(pWindow, "has no area");
      return false;
    }
    // Below its minimum GTK clips a control's frame and text (and warns).
    if (dynamic_cast<const wxControl*>(pWindow) && !dynamic_cast<const wxStaticText*>(pWindow) &&
        pWindow->GetChildren().empty()) {
      // A minimum set on the control (a narrow button) stands for its best size.
      const wxSize lBest = pWindow->GetEffectiveMinSize();
      if (lSize.x * 2 < lBest.x || lSize.y * 5 < lBest.y * 3)
        fault(pWindow, "squeezed (needs " + std::to_string(lBest.x) + "x" + std::to_string(lBest.y) + ")");
    }
    return true;
  }

  void fault(const wxWindow* pWindow, const std::string& pWhat) {
    mFaults.push_back(describeWindow(pWindow) + " " + pWhat);
  }

  LayoutLimits mLimits;
};

// Every message of GLib's log, structured or not, passes the one writer of
// the process.
GtkMessageWatch* sWatch = nullptr;

std::string fieldText(const GLogField& rField) {
  const char* lText = static_cast<const char*>(rField.value);
  if (!lText) return std::string();
  return rField.length < 0 ? std::string(lText) : std::string(lText, static_cast<std::size_t>(rField.length));
}

GLogWriterOutput onLog(GLogLevelFlags pLevel, const GLogField* pFields, gsize pCount, gpointer pData) {
  const int lLevel = pLevel & G_LOG_LEVEL_MASK;
  if (sWatch && (lLevel == G_LOG_LEVEL_CRITICAL || lLevel == G_LOG_LEVEL_WARNING)) {
    std::string lDomain, lMessage;
    for (gsize i = 0; i < pCount; ++i) {
      const std::string lKey = pFields[i].key ? pFields[i].key : "";
      if (lKey == "GLIB_DOMAIN") lDomain = fieldText(pFields[i]);
      if (lKey == "MESSAGE") lMessage = fieldText(pFields[i]);
    }
    // As GLib prints it: "<domain>-CRITICAL **: <message>".
    const std::string lLine =
        lDomain + (lLevel == G_LOG_LEVEL_CRITICAL ? "-CRITICAL **: " : "-WARNING **: ") + lMessage;
    if (isGtkDiagnostic(lLine)) sWatch->record(lLine);
  }
  return g_log_writer_default(pLevel, pFields, pCount, pData);
}

// Once per process: GLib takes one writer only.
void installWriter() {
  static const bool sInstalled = [] {
    g_log_set_writer_func(onLog, nullptr, nullptr);
    return true;
  }();
  static_cast<void>(sInstalled);
}

}  // namespace

std::string describeWindow(const wxWindow* pWindow) {
  if (!pWindow) return "(none)";
  std::ostringstream lText;
  lText << wxString(pWindow->GetClassInfo()->GetClassName()).utf8_str();
  const wxString lName = pWindow->GetName();
  const wxString lResource = wxXmlResource::FindXRCIDById(pWindow->GetId());
  if (!lResource.empty() && lResource != lName) lText << " " << lResource.utf8_str();
  if (!lName.empty()) lText << " '" << lName.utf8_str() << "'";
  if (const wxControl* lControl = dynamic_cast<const wxControl*>(pWindow)) {
    const wxString lLabel = lControl->GetLabelText();
    if (!lLabel.empty()) lText << " \"" << lLabel.Left(30).utf8_str() << "\"";
  }
  const wxRect lRect = screenRect(pWindow);
  lText << " [" << lRect.x << "," << lRect.y << " " << lRect.width << "x" << lRect.height << "]";
  return lText.str();
}

std::vector<std::string> layoutFaults(wxWindow* pRoot, const LayoutLimits& pLimits) {
  Walk lWalk(pLimits);
  if (pRoot) lWalk.window(pRoot, true);
  return lWalk.mFaults;
}

GtkMessageWatch::GtkMessageWatch() {
  installWriter();
  if (sWatch) ADD_FAILURE() << "a second GtkMessageWatch";
  sWatch = this;
}

GtkMessageWatch::~GtkMessageWatch() {
  if (sWatch == this) sWatch = nullptr;
}

}  // namespace guitest
