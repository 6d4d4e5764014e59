/*
 * Paints bitmaps in wxWidgets windows and lets the mouse mark a box or click regions on them. A
 * paint computes the picture's rectangle and from it the transform from picture to window; the
 * mouse handlers invert that stored transform, so their points refer to the last paint. Boxes are
 * kept in picture pixels and converted only for drawing, so they follow the picture when its scale
 * changes. The scrolled panel owns a picture panel as its child and, as a friend, writes the
 * bitmap and its size into it. The resource handlers build the two scrolled controls by two-step
 * creation.
 */
#include "wxcomponents/widgets/imagecontrols.h"

#include "rizazureva/foundation/range.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

wxDEFINE_EVENT(wxEVT_PICTURE_REGION_CLICKED, wxCommandEvent);

// ---------------------------------------------------------------------------
// PicturePanelHotSpot

wxBEGIN_EVENT_TABLE(PicturePanelHotSpot, wxPanel)
  EVT_MOUSE_CAPTURE_LOST(PicturePanelHotSpot::onCaptureLost)
wxEND_EVENT_TABLE()

PicturePanelHotSpot::PicturePanelHotSpot(wxWindow* pParent, int pId, const wxPoint& pPos, const wxSize& pSize,
                                         long pStyle)
    : mTransform(true),
      mBitmapSize(0u, 0u),
      mInteractionMode(eRegionMode),
      mImageRect(0, 0, 0, 0),
      mDisplayMode(eNaturalSize),
      mHotSpot(kvo::Box2<float>::lowest()) {
  SetBackgroundColour(wxColour(255, 255, 255));
  // With this style the system does not erase the background before a paint, and
  // wxAutoBufferedPaintDC in onPaint requires it.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(pParent, pId, pPos, pSize, pStyle);
}

PicturePanelHotSpot::~PicturePanelHotSpot() {
  Unbind(wxEVT_PAINT, &PicturePanelHotSpot::onPaint, this);
  Unbind(wxEVT_MOTION, &PicturePanelHotSpot::onMotion, this);
  Unbind(wxEVT_LEFT_UP, &PicturePanelHotSpot::onLeftUp, this);
  Unbind(wxEVT_LEFT_DOWN, &PicturePanelHotSpot::onLeftDown, this);
}

// Called by the constructor. It binds the mouse and paint handlers and sets both modes back to
// their defaults, so another mode has to be chosen after it.
bool PicturePanelHotSpot::Create(wxWindow* pParent, int pId, const wxPoint& pPos, const wxSize& pSize, long pStyle) {
  const bool lCreated = wxPanel::Create(pParent, pId, pPos, pSize, pStyle, "panel");
  Bind(wxEVT_PAINT, &PicturePanelHotSpot::onPaint, this);
  Bind(wxEVT_MOTION, &PicturePanelHotSpot::onMotion, this);
  Bind(wxEVT_LEFT_UP, &PicturePanelHotSpot::onLeftUp, this);
  Bind(wxEVT_LEFT_DOWN, &PicturePanelHotSpot::onLeftDown, this);
  mInteractionMode = eRegionMode;
  mDisplayMode = eNaturalSize;
  return lCreated;
}

// The box is taken as given, in picture pixels; only a drag fits it to the bitmap.
void PicturePanelHotSpot::setHotSpot(const kvo::Box2<float>& pHotSpot) {
  mHotSpot = pHotSpot;
  Refresh(false);
}

// Drops the regions along with the hot spot, so neither interaction mode has a box to draw until
// one is set again.
void PicturePanelHotSpot::resetHotSpot() {
  mHotSpot = kvo::Box2<float>::lowest();
  mRegions.clear();
  Refresh(false);
}

void PicturePanelHotSpot::setRegions(const std::vector<kvo::Box2<float>>& pRegions) {
  mRegions = pRegions;
  Refresh(false);
}

kvo::Vector2<float> PicturePanelHotSpot::toImagePoint(const wxPoint& pPoint) const {
  // The transform only scales and moves: its inverse directly (the general
  // inverse counts the translation into its singularity scale and would call
  // a small picture scale singular). A degenerate scale maps to (0, 0).
  const float sx = mTransform.get(0, 0);
  const float sy = mTransform.get(1, 1);
  // The negated test also catches NaN. Without a bitmap the scale is NaN in natural size (0 / 0)
  // and can be infinite when stretched; a picture of zero width gives 0.
  if (!(std::fabs(sx * sy) > FLT_EPSILON) || !std::isfinite(sx) || !std::isfinite(sy))
    return kvo::Vector2<float>(0.0f, 0.0f);
  // With a scale of 0.5 and an offset of 10, window x 60 is picture x (60 - 10) / 0.5 = 100.
  return kvo::Vector2<float>((static_cast<float>(pPoint.x) - mTransform.get(0, 2)) / sx,
                             (static_cast<float>(pPoint.y) - mTransform.get(1, 2)) / sy);
}

kvo::Vector2<float> PicturePanelHotSpot::toWindowPoint(const kvo::Vector2<float>& pPoint) const {
  const kvo::Vector3<float> lPoint = mTransform * kvo::Vector3<float>(pPoint.x, pPoint.y, 1.0f);
  return kvo::Vector2<float>(lPoint.x, lPoint.y);
}

// Works from its arguments alone, so a layout can be computed without a window or a paint.
// Shrinking applies only when a side of the bitmap exceeds the client area; a smaller picture
// keeps its natural size.
wxRect PicturePanelHotSpot::computeImageRect(const wxSize& pClientSize, const kvo::Vector2<unsigned int>& pBitmapSize,
                                             int pDisplayMode) {
  const int cw = pClientSize.x;
  const int ch = pClientSize.y;
  const int bw = static_cast<int>(pBitmapSize.x);
  const int bh = static_cast<int>(pBitmapSize.y);
  int w = bw;
  int h = bh;
  if (pDisplayMode == eStretched) {
    w = cw;
    h = ch;
  } else if (pDisplayMode == eShrunkToFit && (bw > cw || bh > ch)) {
    const kvo::Box2<float> lFitted =
        kvo::Box2<float>(0.0f, 0.0f, static_cast<float>(bw), static_cast<float>(bh))
            .fitInto(kvo::Box2<float>(0.0f, 0.0f, static_cast<float>(cw), static_cast<float>(ch)));
    w = static_cast<int>(lFitted.getWidth());
    h = static_cast<int>(lFitted.getHeight());
  }
  // Centres the picture. A 100 x 50 bitmap in a 300 x 200 client lands at (100, 75); one 500 wide
  // in natural size starts at x = -100, cut equally on both sides.
  return wxRect((cw - w) / 2, (ch - h) / 2, w, h);
}

void PicturePanelHotSpot::onPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC lDc(this);
  render(lDc, GetClientSize());
}

// The order matters: the rectangle places the picture and then yields the transform, and the boxes
// are drawn last, because drawBox maps them through that transform and they must lie over the
// picture.
void PicturePanelHotSpot::render(wxDC& rDc, const wxSize& pClient) {
  wxDC& lDc = rDc;
  const wxSize lClient = pClient;
  lDc.GradientFillLinear(wxRect(wxPoint(0, 0), lClient), wxColour("#ffffff"), wxColour("#8c8c8c"), wxDOWN);

  mImageRect = computeImageRect(lClient, mBitmapSize, mDisplayMode);
  if (mBitmap.IsOk() && mImageRect.width > 0 && mImageRect.height > 0) {
    wxMemoryDC lMemory;
    // Selecting as a source only reads the bitmap, so data shared with other wxBitmap objects need
    // not be copied first.
    lMemory.SelectObjectAsSource(mBitmap);
    lDc.StretchBlit(mImageRect.x, mImageRect.y, mImageRect.width, mImageRect.height, &lMemory, 0, 0,
                    static_cast<wxCoord>(mBitmapSize.x), static_cast<wxCoord>(mBitmapSize.y));
    lMemory.SelectObject(wxNullBitmap);
  }

  mTransform.setIdentity(false);
  // The scale is shown size over bitmap size: 400 pixels shown 200 wide give 1 / (400 / 200) =
  // 0.5. Without a bitmap the result is infinite or NaN, which toImagePoint and drawBox refuse.
  mTransform.at(0, 0) = 1.0f / (static_cast<float>(mBitmapSize.x) / static_cast<float>(mImageRect.width));
  mTransform.at(1, 1) = 1.0f / (static_cast<float>(mBitmapSize.y) / static_cast<float>(mImageRect.height));
  mTransform.at(0, 2) = static_cast<float>(mImageRect.x);
  mTransform.at(1, 2) = static_cast<float>(mImageRect.y);
  mTransform.at(2, 2) = 1.0f;

  lDc.SetBrush(*wxTRANSPARENT_BRUSH);
  lDc.SetPen(wxPen(wxColour(255, 0, 0), 2, wxPENSTYLE_SOLID));
  // Each mode draws only its own boxes; the hot spot and the regions are both kept while the other
  // mode is active.
  if (mInteractionMode == eHotSpotMode) {
    drawBox(lDc, mHotSpot);
  } else if (mInteractionMode == eRegionMode) {
    for (const kvo::Box2<float>& lRegion : mRegions) drawBox(lDc, lRegion);
  }
}

void PicturePanelHotSpot::drawBox(wxDC& rDc, const kvo::Box2<float>& pBox) const {
  const kvo::Vector2<float> p1 = toWindowPoint(pBox.mMin);
  const kvo::Vector2<float> p2 = toWindowPoint(pBox.mMax);
  // An unset box (lowest corners) or a degenerate transform lies far outside.
  const float lLimit = 1e6f;
  // Negated so that NaN coordinates return as well; the casts below need finite values that fit an
  // int.
  if (!(std::fabs(p1.x) < lLimit && std::fabs(p1.y) < lLimit && std::fabs(p2.x) < lLimit && std::fabs(p2.y) < lLimit))
    return;
  // The added 1 includes the pixel of the far corner: corners at 10 and 20 give a width of 11.
  rDc.DrawRectangle(static_cast<int>(p1.x), static_cast<int>(p1.y), static_cast<int>(p2.x - p1.x + 1),
                    static_cast<int>(p2.y - p1.y + 1));
}

// The size the sizers ask for. Without a bitmap in natural size, or without a parent in the other
// modes, it starts from 25 x 25.
wxSize PicturePanelHotSpot::DoGetBestSize() const {
  wxSize lSize(25, 25);
  const wxWindow* lParent = GetParent();
  switch (mDisplayMode) {
    case eNaturalSize:
      if (mBitmap.IsOk()) lSize = wxSize(static_cast<int>(mBitmapSize.x), static_cast<int>(mBitmapSize.y));
      break;
    case eStretched:
      if (lParent) lSize = lParent->GetClientSize();
      break;
    case eShrunkToFit:
      if (lParent) lSize = lParent->GetClientSize();
      if (mBitmap.IsOk()) {
        // Each axis is limited by itself: a parent of 300 x 200 and a bitmap of 500 x 100 give 300
        // x 100.
        lSize.x = std::min(lSize.x, static_cast<int>(mBitmapSize.x));
        lSize.y = std::min(lSize.y, static_cast<int>(mBitmapSize.y));
      }
      break;
    default:
      break;
  }
  return lSize;
}

void PicturePanelHotSpot::onLeftDown(wxMouseEvent& rEvent) {
  if (mInteractionMode != eHotSpotMode) return;
  const kvo::Vector2<float> p = toImagePoint(rEvent.GetPosition());
  // The start is kept apart from mHotSpot, whose corners are rewritten during the drag.
  mDragStart = p;
  mHotSpot = kvo::Box2<float>(p, p);
  // The capture brings motion and release events here even when the pointer leaves the panel, and
  // it marks the drag as running for onMotion and onLeftUp.
  if (!HasCapture()) CaptureMouse();
}

void PicturePanelHotSpot::onMotion(wxMouseEvent& rEvent) {
  if (mInteractionMode == eHotSpotMode) {
    // Without the capture the drag did not begin in this panel, or the capture was lost, so the
    // box stays as it is.
    if (!HasCapture() || !rEvent.Dragging()) return;
    const kvo::Vector2<float> p = toImagePoint(rEvent.GetPosition());
    kvo::Box2<float> lBox(mDragStart, p);  // ordered by the constructor
    lBox.fix();
    // The pointer can leave the picture while captured, so each axis goes through a range from 0
    // to the bitmap's size.
    const kvo::Range<float> lX(0.0f, static_cast<float>(mBitmapSize.x), lBox.mMin.x, lBox.mMax.x);
    const kvo::Range<float> lY(0.0f, static_cast<float>(mBitmapSize.y), lBox.mMin.y, lBox.mMax.y);
    mHotSpot.mMin = kvo::Vector2<float>(lX.getMin(), lY.getMin());
    mHotSpot.mMax = kvo::Vector2<float>(lX.getMax(), lY.getMax());
    Refresh(false);
    // Paints at once, so the box keeps up with the pointer instead of waiting for a later paint
    // event.
    Update();
  } else if (mInteractionMode == eRegionMode) {
    if (mRegions.empty()) return;
    const kvo::Vector2<float> p = toImagePoint(rEvent.GetPosition());
    for (const kvo::Box2<float>& lRegion : mRegions) {
      if (lRegion.contains(p)) {
        SetCursor(wxCursor(wxCURSOR_HAND));
        return;
      }
      // A miss restores the default cursor, but a hit further on sets the hand and returns, so the
      // outcome depends on whether some region holds the point.
      SetCursor(wxNullCursor);
    }
  }
}

void PicturePanelHotSpot::onLeftUp(wxMouseEvent& rEvent) {
  if (mInteractionMode == eHotSpotMode) {
    // Releasing the capture ends the drag and leaves the box in mHotSpot; a release without a drag
    // is passed on to other handlers.
    if (HasCapture())
      ReleaseMouse();
    else
      rEvent.Skip();
  } else if (mInteractionMode == eRegionMode) {
    const kvo::Vector2<float> p = toImagePoint(rEvent.GetPosition());
    for (std::size_t i = 0; i < mRegions.size(); ++i) {
      // The loop does not stop at a hit: overlapping regions under the point send one event each,
      // in index order.
      if (!mRegions[i].contains(p)) continue;
      wxCommandEvent lEvent(wxEVT_PICTURE_REGION_CLICKED, GetId());
      lEvent.SetEventObject(this);
      lEvent.SetInt(static_cast<int>(i));
      // Handlers run before this returns, and the loop reads the size anew on each pass, so it
      // goes on with the regions a handler has set. An unhandled command event climbs to the
      // parent windows.
      GetEventHandler()->ProcessEvent(lEvent);
    }
  }
}

// wxWidgets asserts when a window that captured the mouse does not handle the loss, so this
// handler must exist. There is nothing to undo: HasCapture is then false and onMotion stops
// changing the box.
void PicturePanelHotSpot::onCaptureLost(wxMouseCaptureLostEvent&) {}

// ---------------------------------------------------------------------------
// ImageScrolledPanel

wxIMPLEMENT_DYNAMIC_CLASS(ImageScrolledPanel, wxScrolledWindow);

wxBEGIN_EVENT_TABLE(ImageScrolledPanel, wxScrolledWindow)
wxEND_EVENT_TABLE()

ImageScrolledPanel::ImageScrolledPanel() : mPicturePanel(nullptr), mSizer(nullptr) {}

bool ImageScrolledPanel::Create(wxWindow* pParent, wxWindowID pId, const wxPoint& pPos, const wxSize& pSize,
                                long pStyle) {
  wxScrolledWindow::Create(pParent, pId, pPos, pSize, pStyle, "panel");
  SetScrollRate(10, 10);
  // The parent window deletes this child, and SetSizer below passes the sizer to the window, so
  // neither needs a delete here.
  mPicturePanel = new PicturePanelHotSpot(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxTAB_TRAVERSAL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE);
  mSizer = new wxBoxSizer(wxHORIZONTAL);
  // Centring flags do not combine with wxEXPAND in wx 3.2 (an assertion);
  // an expanded item fills both directions anyway.
  mSizer->Add(mPicturePanel, 1, wxEXPAND | wxALL, 2);
  SetSizer(mSizer);
  // Must follow the construction, which leaves the child in region mode.
  mPicturePanel->setInteractionMode(PicturePanelHotSpot::eHotSpotMode);
  return true;
}

// Points at the picture panel's own bitmap, not a copy; null before Create. After changing it in
// place, pass it to setBitmap to update the size and the display.
wxBitmap* ImageScrolledPanel::getBitmap() { return mPicturePanel ? &mPicturePanel->mBitmap : nullptr; }

void ImageScrolledPanel::setBitmap(const wxBitmap& pBitmap) {
  if (!mPicturePanel) return;
  // The argument may be the panel's own bitmap from getBitmap; then only the size and the display
  // need renewing.
  if (&pBitmap != &mPicturePanel->mBitmap) mPicturePanel->mBitmap = pBitmap;
  mPicturePanel->mBitmapSize =
      pBitmap.IsOk() ? kvo::Vector2<unsigned int>(static_cast<unsigned int>(pBitmap.GetWidth()),
                                                  static_cast<unsigned int>(pBitmap.GetHeight()))
                     : kvo::Vector2<unsigned int>(0u, 0u);
  EnableScrolling(true, true);
  Layout();
  mPicturePanel->Refresh(false);
  // For a visible window this paints now, which also renews the transform that the mouse handlers
  // use for the new bitmap size.
  mPicturePanel->Update();
}

// ---------------------------------------------------------------------------
// kvoImageViewer

wxIMPLEMENT_DYNAMIC_CLASS(kvoImageViewer, wxScrolledWindow);

kvoImageViewer::kvoImageViewer() {}

kvoImageViewer::~kvoImageViewer() { Unbind(wxEVT_PAINT, &kvoImageViewer::onPaint, this); }

void kvoImageViewer::Create(wxWindow* pParent, wxWindowID pId, const wxPoint& pPos, const wxSize& pSize, long pStyle) {
  // Both scroll bars are added only when neither is asked for; a style naming one of them is kept.
  if ((pStyle & (wxHSCROLL | wxVSCROLL)) == 0) pStyle |= wxHSCROLL | wxVSCROLL;
  wxScrolledWindow::Create(pParent, pId, pPos, pSize, pStyle, "panel");
  SetBackgroundColour(*wxWHITE);
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Painting reads mBitmap only, so setInitialBitmap takes effect through this assignment.
  mBitmap = mInitialBitmap;
  Bind(wxEVT_PAINT, &kvoImageViewer::onPaint, this);
}

void kvoImageViewer::onPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC lDc(this);
  render(lDc);
}

// Draws unscaled at the device context's origin; without a valid bitmap it draws nothing.
void kvoImageViewer::render(wxDC& rDc) const {
  if (mBitmap.IsOk()) rDc.DrawBitmap(mBitmap, 0, 0, false);
}

// ---------------------------------------------------------------------------
// Resource handlers

wxIMPLEMENT_DYNAMIC_CLASS(ImageScrolledPanelXmlHandler, wxXmlResourceHandler);

// Registers the standard window style names, which GetStyle needs to read a node's "style" text.
ImageScrolledPanelXmlHandler::ImageScrolledPanelXmlHandler() { AddWindowStyles(); }

wxObject* ImageScrolledPanelXmlHandler::DoCreateResource() {
  ImageScrolledPanel* lPanel = nullptr;
  // XRC sets m_instance when it loads into an object the caller has already constructed; that
  // object is then created in place instead of a new one.
  if (m_instance) {
    wxScrolledWindow* lScrolled = dynamic_cast<wxScrolledWindow*>(m_instance);
    lPanel = dynamic_cast<ImageScrolledPanel*>(lScrolled);
  }
  if (!lPanel) lPanel = new ImageScrolledPanel;
  lPanel->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle("style", 0));
  // Applies the node's common window properties, so the window has to exist by now.
  SetupWindow(lPanel);
  return lPanel;
}

bool ImageScrolledPanelXmlHandler::CanHandle(wxXmlNode* pNode) { return IsOfClass(pNode, "ImageScrolledPanel"); }

wxIMPLEMENT_DYNAMIC_CLASS(kvoImageViewerXmlHandler, wxXmlResourceHandler);

kvoImageViewerXmlHandler::kvoImageViewerXmlHandler() { AddWindowStyles(); }

wxObject* kvoImageViewerXmlHandler::DoCreateResource() {
  kvoImageViewer* lViewer = nullptr;
  if (m_instance) {
    wxScrolledWindow* lScrolled = dynamic_cast<wxScrolledWindow*>(m_instance);
    lViewer = dynamic_cast<kvoImageViewer*>(lScrolled);
  }
  if (!lViewer) lViewer = new kvoImageViewer;
  // A node without a style gives 0 here, for which the viewer's Create turns on both scroll bars.
  lViewer->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle("style", 0));
  SetupWindow(lViewer);
  return lViewer;
}

bool kvoImageViewerXmlHandler::CanHandle(wxXmlNode* pNode) { return IsOfClass(pNode, "kvoImageViewer"); }
