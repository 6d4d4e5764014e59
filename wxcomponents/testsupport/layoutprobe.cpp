#include "layoutprobe.h"

#include "gtkdiagnostics.h"

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/html/htmlwin.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <glib.h>
#include <gtk/gtk.h>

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

// A scroll bar the user sees takes room beside the client area; an overlay
// indicator, drawn only while the pointer moves over the window, takes none.
constexpr int sScrollBarRoom = 8;

// The part of pParent's screen where its children can be seen: its client
// area, for a scrolling window extended over its scrolled area in each
// direction whose scroll bar the user sees.
wxRect childArea(const wxWindow* pParent) {
  const wxPoint lOrigin = pParent->ClientToScreen(wxPoint(0, 0));
  const wxSize lClient = pParent->GetClientSize();
  wxRect lArea(lOrigin, lClient);
  if (const wxScrollHelperBase* lScroller = scrollerOf(pParent)) {
    const wxPoint lStart = lOrigin + lScroller->CalcScrolledPosition(wxPoint(0, 0));
    const wxSize lVirtual = pParent->GetVirtualSize();
    const wxSize lRoom = pParent->GetSize() - lClient;
    if (lRoom.y >= sScrollBarRoom) {
      lArea.x = lStart.x;
      lArea.width = std::max(lVirtual.x, lClient.x);
    }
    if (lRoom.x >= sScrollBarRoom) {
      lArea.y = lStart.y;
      lArea.height = std::max(lVirtual.y, lClient.y);
    }
  }
  return lArea;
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

// Whether a list shows a horizontal scroll bar the user sees: the toolkit's
// scrolled window around it gives its view less than its own height (an
// overlay indicator takes no room).
bool scrollsAcross(const wxWindow* pList) {
  GtkWidget* lScrolled = pList->GetHandle();
  if (!lScrolled || !GTK_IS_BIN(lScrolled)) return false;
  GtkWidget* lView = gtk_bin_get_child(GTK_BIN(lScrolled));
  return lView && gtk_widget_get_allocated_height(lView) + sScrollBarRoom <= gtk_widget_get_allocated_height(lScrolled);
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
    if (const wxSizer* lSizer = pWindow->GetSizer()) rows(*lSizer);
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

  // In a row of items (a horizontal box or wrap sizer) a label stays on the
  // row of the item after it, a spin button on the row of the item before it.
  void rows(const wxSizer& rSizer) {
    std::vector<wxSizerItem*> lShown;
    for (wxSizerItem* lItem : rSizer.GetChildren()) {
      if (!lItem->IsShown() || lItem->IsSpacer()) continue;
      if (const wxSizer* lNested = lItem->GetSizer()) rows(*lNested);
      lShown.push_back(lItem);
    }
    const wxBoxSizer* lRow = dynamic_cast<const wxBoxSizer*>(&rSizer);  // wxWrapSizer is one too
    if (!lRow || lRow->GetOrientation() != wxHORIZONTAL) return;
    for (std::size_t i = 1; i < lShown.size(); ++i) {
      const wxWindow* lBefore = lShown[i - 1]->GetWindow();
      const wxWindow* lAfter = lShown[i]->GetWindow();
      if (!(lBefore && dynamic_cast<const wxStaticText*>(lBefore)) && !(lAfter && dynamic_cast<const wxSpinButton*>(lAfter)))
        continue;
      const wxRect a = lShown[i - 1]->GetRect();
      const wxRect b = lShown[i]->GetRect();
      if (a.GetBottom() >= b.GetTop() && b.GetBottom() >= a.GetTop()) continue;
      mFaults.push_back((lBefore ? describeWindow(lBefore) : std::string("a group")) + " and " +
                        (lAfter ? describeWindow(lAfter) : std::string("the group after it")) +
                        " on different rows");
    }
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
      if (lSize.x < mLimits.mContentWidth && !dynamic_cast<const wxTextCtrl*>(pWindow))
        fault(pWindow, "narrower than " + std::to_string(mLimits.mContentWidth));
      const int lColumns = columnsWidth(pWindow);
      if (lColumns > pWindow->GetClientSize().x + 2 && !scrollsAcross(pWindow))
        fault(pWindow, "columns cut (they need a width of " + std::to_string(lColumns) + ")");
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
    const int lTextWidth = textWidth(pWindow);
    if (lSize.x + 1 < lTextWidth) fault(pWindow, "text cut (needs a width of " + std::to_string(lTextWidth) + ")");
    return true;
  }

  // The width of a list's shown columns (the last one at its least).
  static int columnsWidth(const wxWindow* pWindow) {
    const wxDataViewCtrl* lList = dynamic_cast<const wxDataViewCtrl*>(pWindow);
    if (!lList) return 0;
    int lWidth = 0;
    const unsigned int lCount = lList->GetColumnCount();
    for (unsigned int i = 0; i < lCount; ++i) {
      const wxDataViewColumn* lColumn = lList->GetColumn(i);
      if (lColumn->IsHidden()) continue;
      lWidth += i + 1 == lCount ? lColumn->GetMinWidth() : lColumn->GetWidth();
    }
    return lWidth;
  }

  // The width a label, a button or a choice needs to show its whole text (a
  // choice: its longest entry); 0 for other windows and for labels that
  // ellipsize.
  static int textWidth(const wxWindow* pWindow) {
    if (const wxStaticText* lLabel = dynamic_cast<const wxStaticText*>(pWindow))
      return lLabel->HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END)
                 ? 0
                 : lLabel->GetBestSize().x;
    // A minimum set on a button (a narrow one) stands for its best size.
    if (dynamic_cast<const wxAnyButton*>(pWindow) || dynamic_cast<const wxCheckBox*>(pWindow) ||
        dynamic_cast<const wxRadioButton*>(pWindow))
      return static_cast<const wxControl*>(pWindow)->GetLabel().empty() ? 0 : pWindow->GetEffectiveMinSize().x;
    const wxItemContainerImmutable* lEntries = dynamic_cast<const wxItemContainerImmutable*>(pWindow);
    const wxControl* lChoice = dynamic_cast<const wxControl*>(pWindow);
    if (!lEntries || !lChoice || !(dynamic_cast<const wxComboBox*>(pWindow) || dynamic_cast<const wxChoice*>(pWindow))) return 0;
    int lWidest = 0;
    for (unsigned int i = 0; i < lEntries->GetCount(); ++i)
      lWidest = std::max(lWidest, lChoice->GetTextExtent(lEntries->GetString(i)).x);
    return lWidest > 0 ? lChoice->GetSizeFromTextSize(lWidest).x : 0;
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
