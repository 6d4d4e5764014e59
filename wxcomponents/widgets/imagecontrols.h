// Picture controls: PicturePanelHotSpot shows a bitmap over a grey-to-white
// gradient, scaled by a display mode, with a dragged hot spot (interaction
// mode 0) or clickable regions (mode 1) held in picture pixels;
// ImageScrolledPanel is a scrolled panel filled by one PicturePanelHotSpot;
// kvoImageViewer paints one bitmap at its top-left corner. The two scrolled
// controls have resource handlers.
#pragma once

#include "rizazureva/foundation/box2.h"
#include "rizazureva/foundation/vector2.h"
#include "rizazureva/foundation/vector3.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <vector>

// A click on a region: the integer is the region's index.
wxDECLARE_EVENT(wxEVT_PICTURE_REGION_CLICKED, wxCommandEvent);

class PicturePanelHotSpot : public wxPanel {
 public:
  enum { eHotSpotMode = 0, eRegionMode = 1 };
  enum { eNaturalSize = 0, eStretched = 1, eShrunkToFit = 2 };

  PicturePanelHotSpot(wxWindow* pParent, int pId, const wxPoint& pPos = wxDefaultPosition,
                      const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  ~PicturePanelHotSpot() override;

  bool Create(wxWindow* pParent, int pId, const wxPoint& pPos, const wxSize& pSize, long pStyle);

  void setHotSpot(const kvo::Box2<float>& pHotSpot);
  kvo::Box2<float> getHotSpot() const { return mHotSpot; }
  void resetHotSpot();
  void setRegions(const std::vector<kvo::Box2<float>>& pRegions);
  const std::vector<kvo::Box2<float>>& getRegions() const { return mRegions; }
  void setInteractionMode(int pMode) { mInteractionMode = pMode; }
  int getInteractionMode() const { return mInteractionMode; }
  void setDisplayMode(int pMode) { mDisplayMode = pMode; }
  int getDisplayMode() const { return mDisplayMode; }

  // Where the last paint put the picture, window coordinates.
  wxRect getImageRect() const { return mImageRect; }
  // The picture point under a window point, through the last paint's transform.
  kvo::Vector2<float> toImagePoint(const wxPoint& pPoint) const;
  // The picture rectangle for a client size, bitmap size and display mode.
  // One paint into a device context of the given client size.
  void render(wxDC& rDc, const wxSize& pClient);
  static wxRect computeImageRect(const wxSize& pClientSize, const kvo::Vector2<unsigned int>& pBitmapSize,
                                 int pDisplayMode);

 protected:
  wxSize DoGetBestSize() const override;

 private:
  friend class ImageScrolledPanel;

  void onPaint(wxPaintEvent& rEvent);
  void onMotion(wxMouseEvent& rEvent);
  void onLeftUp(wxMouseEvent& rEvent);
  void onLeftDown(wxMouseEvent& rEvent);
  void onCaptureLost(wxMouseCaptureLostEvent& rEvent);
  void drawBox(wxDC& rDc, const kvo::Box2<float>& pBox) const;
  kvo::Vector2<float> toWindowPoint(const kvo::Vector2<float>& pPoint) const;

  kvo::Matrix3<float> mTransform;
  std::vector<kvo::Box2<float>> mRegions;
  kvo::Vector2<float> mDragStart;
  wxBitmap mBitmap;
  kvo::Vector2<unsigned int> mBitmapSize;
  int mInteractionMode;
  wxRect mImageRect;
  int mDisplayMode;
  kvo::Box2<float> mHotSpot;

  wxDECLARE_EVENT_TABLE();
};

class ImageScrolledPanel : public wxScrolledWindow {
 public:
  ImageScrolledPanel();

  bool Create(wxWindow* pParent, wxWindowID pId, const wxPoint& pPos, const wxSize& pSize, long pStyle);

  PicturePanelHotSpot* getPicturePanel() const { return mPicturePanel; }
  wxBitmap* getBitmap();
  void setBitmap(const wxBitmap& pBitmap);

 private:
  PicturePanelHotSpot* mPicturePanel;
  wxBoxSizer* mSizer;

  wxDECLARE_DYNAMIC_CLASS(ImageScrolledPanel);
  wxDECLARE_EVENT_TABLE();
};

class kvoImageViewer : public wxScrolledWindow {
 public:
  kvoImageViewer();
  ~kvoImageViewer() override;

  void Create(wxWindow* pParent, wxWindowID pId, const wxPoint& pPos, const wxSize& pSize, long pStyle);
  // The picture that Create shows (set before Create).
  void setInitialBitmap(const wxBitmap& pBitmap) { mInitialBitmap = pBitmap; }
  void render(wxDC& rDc) const;

 private:
  void onPaint(wxPaintEvent& rEvent);

  wxBitmap mBitmap;
  wxBitmap mInitialBitmap;

  wxDECLARE_DYNAMIC_CLASS(kvoImageViewer);
};

class ImageScrolledPanelXmlHandler : public wxXmlResourceHandler {
 public:
  ImageScrolledPanelXmlHandler();
  wxObject* DoCreateResource() override;
  bool CanHandle(wxXmlNode* pNode) override;

 private:
  wxDECLARE_DYNAMIC_CLASS(ImageScrolledPanelXmlHandler);
};

class kvoImageViewerXmlHandler : public wxXmlResourceHandler {
 public:
  kvoImageViewerXmlHandler();
  wxObject* DoCreateResource() override;
  bool CanHandle(wxXmlNode* pNode) override;

 private:
  wxDECLARE_DYNAMIC_CLASS(kvoImageViewerXmlHandler);
};
