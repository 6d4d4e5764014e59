// The balancing instructions panel: a side view of a generator set (engine
// and generator on a base, the shaft centreline, five numbered measuring
// points), the sensor pictogram on the selected point and a legend with the
// overall and order values of a TrimwellPanelModel and the colour coding.
// Drawn in design units (the box -400..400 x -250..250 fitted into the
// window, centred); the legend in window pixels.
#pragma once

#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/identification.h"
#include "rizazureva/foundation/iobservable.h"
#include "rizazureva/foundation/vector2.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/panel.h>
#include <wx/xrc/xmlres.h>

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

// One order reading: frequency mFactor1 x mFactor2 Hz, a value in mUnit
// (-1: none).
struct OrderReading {
  float mFactor1 = 0.0f;
  bool mEnabled = false;
  float mFactor2 = 0.0f;
  float mValue = -1.0f;
  kvo::LimitUnitType mUnit = kvo::LimitUnitType::sDisplacement;
};

// The values of the panel's legend: orders 0 (half) and 1 (first), the
// overall velocity (mm/s) and displacement (micrometres), -1 for none.
class TrimwellPanelModel : public kvo::Identification, public IObservable {
 public:
  TrimwellPanelModel();
  void reset() override;

  std::vector<OrderReading> mOrders;
  bool mOverallEnabled;
  float mOverallVelocity;
  float mOverallDisplacement;
};

namespace kvo {

// Text placement of drawAlignedText: 0 left, 1 centred, 2 right (each
// vertically centred), other values: the point is the top-left corner.
void drawAlignedText(wxGraphicsContext* gc, const wxString& pText, const Vector2<float>& pPoint, int pMode,
                     const wxBrush& pBackground);
void setPenAndBrush(wxGraphicsContext* gc, const wxColour& pColour, int pWidth);
void drawFilledCircle(wxGraphicsContext* gc, const Vector2<float>& pCentre, float pRadius);
void drawCircle(wxGraphicsContext* gc, const Vector2<float>& pCentre, float pRadius);
// A line with a head of two strokes 20 degrees either side of it.
void drawArrow(wxGraphicsContext* gc, const Vector2<float>& pFrom, const Vector2<float>& pTo);

// The displacement in micrometres of an order reading, false when it is
// absent (flag off, value -1) or of no known unit.
bool orderDisplacement(const OrderReading& pReading, float& rMicrometres);
// "2.500" and the unit, or "not enabled".
std::wstring legendValueText(bool pShown, float pValue, const std::wstring& pUnit);

}  // namespace kvo

class QuenwickInstructionsPanel : public wxPanel, public ObserverBase<TrimwellPanelModel> {
 public:
  QuenwickInstructionsPanel();
  ~QuenwickInstructionsPanel() override;

  bool Create(wxWindow* pParent, wxWindowID pId, const wxPoint& pPos = wxDefaultPosition,
              const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);

  // The values shown; the owner refreshes the panel after changing them.
  void setPanelModel(const boost::shared_ptr<TrimwellPanelModel>& pModel);
  // 1 to 5; any other value draws no pictogram.
  void setSelectedPoint(int pPoint) { mSelectedPoint = pPoint; }
  int getSelectedPoint() const { return mSelectedPoint; }

  // One paint into a memory or paint device context of size pSize.
  void render(wxDC& rDc, const wxSize& pSize);
  void drawSensor(wxGraphicsContext* gc, const kvo::Vector2<float>& pCentre);

  // Model notifications cause no repaint.
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void onPaint(wxPaintEvent& rEvent);
  void onSize(wxSizeEvent& rEvent);
  void drawLegend(wxGraphicsContext* gc);

  int mSelectedPoint;
  boost::shared_ptr<TrimwellPanelModel> mModel;

  wxDECLARE_DYNAMIC_CLASS(QuenwickInstructionsPanel);
};

class QuenwickInstructionsPanelXmlHandler : public wxXmlResourceHandler {
 public:
  QuenwickInstructionsPanelXmlHandler();
  wxObject* DoCreateResource() override;
  bool CanHandle(wxXmlNode* pNode) override;

 private:
  wxDECLARE_DYNAMIC_CLASS(QuenwickInstructionsPanelXmlHandler);
};
