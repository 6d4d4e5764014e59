#include "wxcomponents/widgets/toolkitcalls.h"

#include <wx/dc.h>
#include <wx/string.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <algorithm>

namespace kvo {
namespace toolkit {
namespace {

GtkWidget* widgetOf(wxWindow* pWindow) { return pWindow ? pWindow->GetHandle() : nullptr; }

// Visits the objects of a list the toolkit handed out without references,
// each held over the whole walk (a visit may destroy another's widget);
// frees the list.
template <typename Visit>
void visitHeld(GList* pList, Visit pVisit) {
  for (GList* lEntry = pList; lEntry; lEntry = lEntry->next) g_object_ref(lEntry->data);
  for (GList* lEntry = pList; lEntry; lEntry = lEntry->next) pVisit(lEntry->data);
  g_list_free_full(pList, g_object_unref);
}

}  // namespace

// The framework keeps the size of a window never shown as the size it asks
// for; the allocation its children are laid out into at the first show is
// the toolkit's, which the framework never sets.
void allocateBeforeFirstShow(wxWindow* pWindow, const wxSize& pSize) {
  GtkWidget* lWidget = widgetOf(pWindow);
  if (!lWidget || pSize.x <= 1 || pSize.y <= 1) return;
  GtkAllocation lAllocation{};
  gtk_widget_get_allocation(lWidget, &lAllocation);
  if (lAllocation.width != 1 || lAllocation.height != 1) return;
  lAllocation.width = pSize.x;
  lAllocation.height = pSize.y;
  gtk_widget_set_allocation(lWidget, &lAllocation);
}

// The framework's combo boxes have no ellipsizing of their items: their
// cells are the toolkit's.
void ellipsizeInTheMiddle(wxWindow* pCombo) {
  GtkWidget* lWidget = widgetOf(pCombo);
  if (!lWidget || !GTK_IS_CELL_LAYOUT(lWidget)) return;
  visitHeld(gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(lWidget)), [](gpointer pCell) {
    if (GTK_IS_CELL_RENDERER_TEXT(pCell)) g_object_set(pCell, "ellipsize", PANGO_ELLIPSIZE_MIDDLE, nullptr);
  });
}

// The framework's rectangle of a top-level window leaves the window
// manager's frame out, and lags behind the manager's moves until their
// configure event has come.
wxRect frameRect(wxWindow* pWindow) {
  GtkWidget* lWidget = widgetOf(pWindow);
  GdkWindow* lWindow = lWidget ? gtk_widget_get_window(lWidget) : nullptr;
  if (!lWindow) return pWindow ? pWindow->GetScreenRect() : wxRect();
  GdkRectangle lFrame{0, 0, 0, 0};
  gdk_window_get_frame_extents(lWindow, &lFrame);
  if (lFrame.width <= 0 || lFrame.height <= 0) return pWindow->GetScreenRect();
  return wxRect(lFrame.x, lFrame.y, lFrame.width, lFrame.height);
}

// The framework counts a window as shown on the screen from its Show on,
// before the X server has mapped it (GDK clears "withdrawn" on the map).
bool isMapped(wxWindow* pWindow) {
  GtkWidget* lWidget = widgetOf(pWindow);
  if (!lWidget) return true;
  GdkWindow* lWindow = gtk_widget_get_window(lWidget);
  return lWindow && (gdk_window_get_state(lWindow) & GDK_WINDOW_STATE_WITHDRAWN) == 0;
}

// The framework takes a window's size as asked for at once; the toolkit
// allocates it once the X server has configured the window. GTK centres its
// own boxes on the allocation.
bool hasItsSize(wxTopLevelWindow* pWindow) {
  GtkWidget* lWidget = widgetOf(pWindow);
  if (!lWidget) return true;
  int lWidth = 0, lHeight = 0;
  pWindow->GTKDoGetSize(&lWidth, &lHeight);
  GtkAllocation lAllocation{};
  gtk_widget_get_allocation(lWidget, &lAllocation);
  return lAllocation.width == lWidth && lAllocation.height == lHeight;
}

// The framework's GTK message box leaves its default caption ("Message")
// off the window's title.
void setTitle(wxWindow* pWindow, const wxString& pTitle) {
  GtkWidget* lWidget = widgetOf(pWindow);
  if (lWidget && GTK_IS_WINDOW(lWidget)) gtk_window_set_title(GTK_WINDOW(lWidget), pTitle.utf8_str());
}

// The framework reports a DC's origin as it set it, not where the cairo
// context the GTK printer DC draws through puts the device's origin.
bool deviceOriginOf(const wxDC& pDC, wxPoint2DDouble& rOrigin) {
  cairo_t* lCairo = pDC.GetImpl() ? static_cast<cairo_t*>(pDC.GetImpl()->GetCairoContext()) : nullptr;
  if (!lCairo) return false;
  double lX = 0.0, lY = 0.0;
  cairo_device_to_user(lCairo, &lX, &lY);
  rOrigin = wxPoint2DDouble(lX, lY);
  return true;
}

// The framework knows only its own dialogs: the GTK port's message box
// runs in the toolkit's own dialog loop, which only a response ends.
int endModalDialogs(const std::vector<WXWidget>& pSkip) {
  int lEnded = 0;
  visitHeld(gtk_window_list_toplevels(), [&](gpointer pWindow) {
    GtkWidget* lWidget = GTK_WIDGET(pWindow);
    if (std::find(pSkip.begin(), pSkip.end(), lWidget) != pSkip.end() || gtk_widget_in_destruction(lWidget)) return;
    if (!GTK_IS_DIALOG(lWidget) || !gtk_widget_get_visible(lWidget) || !gtk_window_get_modal(GTK_WINDOW(lWidget)))
      return;
    gtk_dialog_response(GTK_DIALOG(lWidget), GTK_RESPONSE_DELETE_EVENT);
    ++lEnded;
  });
  return lEnded;
}

}  // namespace toolkit
}  // namespace kvo
