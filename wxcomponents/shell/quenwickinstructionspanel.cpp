/*
 * Paints a scalable machine side view with a fixed-size legend over it, and builds the panel from
 * XRC resources. A paint event goes through onPaint to render, which makes a graphics context,
 * draws the scene in design units, adds the pictogram of the selected point and ends with
 * drawLegend, which goes back to window pixels. The legend reads the shared model at paint time,
 * so changed values appear with the next repaint. The free functions draw with the pen, brush,
 * font and transform currently set on the context, so the order of the drawing calls matters
 * throughout.
 */
#include "wxcomponents/shell/quenwickinstructionspanel.h"

#include "rizazureva/foundation/box2.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

typedef kvo::Vector2<float> V2;

// ---------------------------------------------------------------------------
// TrimwellPanelModel

TrimwellPanelModel::TrimwellPanelModel()
    : mOrders(2), mOverallEnabled(false), mOverallVelocity(-1.0f), mOverallDisplacement(-1.0f) {}

// Brings the order list back to two default readings whatever its size was. With the flags off and
// the values at -1, the legend then shows "not enabled" in every row. Observers are not notified
// here.
void TrimwellPanelModel::reset() {
  mOrders.assign(2, OrderReading());
  mOverallEnabled = false;
  mOverallVelocity = -1.0f;
  mOverallDisplacement = -1.0f;
}

// ---------------------------------------------------------------------------
// Drawing functions

namespace kvo {

// Measures the text in the context's current font, so the caller sets the font first. A text 40
// wide and 10 high at (100, 50) gets its top-left corner at (80, 45) in mode 1 and at (60, 45) in
// mode 2.
void drawAlignedText(wxGraphicsContext* gc, const wxString& pText, const Vector2<float>& pPoint, int pMode,
                     const wxBrush& pBackground) {
  wxDouble w = 0, h = 0;
  gc->GetTextExtent(pText, &w, &h);
  wxDouble x = pPoint.x;
  wxDouble y = pPoint.y;
  switch (pMode) {
    case 0: y -= h / 2; break;
    case 1: x -= w / 2; y -= h / 2; break;
    case 2: x -= w; y -= h / 2; break;
    default: break;
  }
  // wxNullBrush means no background and leaves the context's pen and brush alone. A real brush
  // replaces both, and they stay replaced after the call.
  if (pBackground.IsOk() && pBackground != wxNullBrush) {
    gc->SetBrush(pBackground);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->DrawRectangle(x, y, w, h);
  }
  gc->DrawText(pText, x, y);
}

void setPenAndBrush(wxGraphicsContext* gc, const wxColour& pColour, int pWidth) {
  gc->SetPen(wxPen(pColour, pWidth, wxPENSTYLE_SOLID));
  gc->SetBrush(wxBrush(pColour, wxBRUSHSTYLE_SOLID));
}

// Filling uses only the brush and drawCircle's stroking only the pen, so a disc with a differently
// coloured rim takes both calls.
void drawFilledCircle(wxGraphicsContext* gc, const Vector2<float>& pCentre, float pRadius) {
  wxGraphicsPath lPath = gc->CreatePath();
  lPath.AddCircle(pCentre.x, pCentre.y, pRadius);
  gc->FillPath(lPath);
}

void drawCircle(wxGraphicsContext* gc, const Vector2<float>& pCentre, float pRadius) {
  wxGraphicsPath lPath = gc->CreatePath();
  lPath.AddCircle(pCentre.x, pCentre.y, pRadius);
  gc->StrokePath(lPath);
}

void drawArrow(wxGraphicsContext* gc, const Vector2<float>& pFrom, const Vector2<float>& pTo) {
  const V2 lLine = pTo - pFrom;
  // The head grows with the line up to 40 units, reached at a length of 100; a line of 33 gets
  // strokes of 13.2.
  const float lHead = std::min(0.4f * lLine.getLength(), 40.0f);
  const V2 lUnit = lLine.getNormalized();
  gc->PushState();
  gc->StrokeLine(pFrom.x, pFrom.y, pTo.x, pTo.y);
  // With the origin at the tip, the line's direction turned by 160 degrees points backwards, 20
  // degrees off the shaft. Rotations add up, so 40 more give 200 degrees, the mirrored stroke. The
  // saved state takes the moved origin and the rotation away again.
  gc->Translate(pTo.x, pTo.y);
  gc->Rotate(160.0 * M_PI / 180.0);
  gc->StrokeLine(0, 0, lUnit.x * lHead, lUnit.y * lHead);
  gc->Rotate(40.0 * M_PI / 180.0);
  gc->StrokeLine(0, 0, lUnit.x * lHead, lUnit.y * lHead);
  gc->PopState();
}

// Converts by the relations of a sine vibration: displacement is velocity over omega, or
// acceleration over omega squared. On false the output is left untouched.
bool orderDisplacement(const OrderReading& pReading, float& rMicrometres) {
  if (!pReading.mEnabled || pReading.mValue == -1.0f) return false;
  const double f = static_cast<double>(pReading.mFactor1) * pReading.mFactor2;
  // Omega is in radians per millisecond, so that mm/s, or m/s² with the square, come out in
  // micrometres without a further factor. At 25 Hz omega is about 0.157, and 10 mm/s give about
  // 63.7 micrometres.
  const double lOmega = 2.0 * M_PI * f / 1000.0;
  if (pReading.mUnit == LimitUnitType::sAcceleration) {
    rMicrometres = static_cast<float>(pReading.mValue / (lOmega * lOmega));
  } else if (pReading.mUnit == LimitUnitType::sVelocity) {
    rMicrometres = static_cast<float>(pReading.mValue / lOmega);
  } else if (pReading.mUnit == LimitUnitType::sDisplacement) {
    rMicrometres = pReading.mValue;
  } else {
    return false;  // a unit of none of the three kinds
  }
  return true;
}

std::wstring legendValueText(bool pShown, float pValue, const std::wstring& pUnit) {
  if (!pShown) return L"not enabled";
  std::wostringstream lText;
  // The classic locale keeps the decimal point whatever the program's language. The unit follows
  // without a space, as in "2.500mm/s".
  lText.imbue(std::locale::classic());
  lText << std::fixed << std::setprecision(3) << pValue << pUnit;
  return lText.str();
}

}  // namespace kvo

// ---------------------------------------------------------------------------
// QuenwickInstructionsPanel

wxIMPLEMENT_DYNAMIC_CLASS(QuenwickInstructionsPanel, wxPanel);

namespace {

struct PointPlace {
  V2 mBox;     // top-left corner of the 50 x 30 box
  V2 mCentre;  // where its number is drawn
};
// Entry i is point i + 1. Each centre is its box corner plus (25, 15), half the box size, so move
// both together.
const PointPlace sPoints[5] = {{V2(-420, -15), V2(-395, 0)},
                               {V2(0, -15), V2(25, 0)},
                               {V2(100, 100), V2(125, 115)},
                               {V2(190, -15), V2(215, 0)},
                               {V2(360, -15), V2(385, 0)}};

// Strokes a path because DrawRectangle would also fill with the current brush, which is black when
// render draws the machine outlines.
void strokeRectangle(wxGraphicsContext* gc, double x, double y, double w, double h) {
  wxGraphicsPath lPath = gc->CreatePath();
  lPath.AddRectangle(x, y, w, h);
  gc->StrokePath(lPath);
}

}  // namespace

QuenwickInstructionsPanel::QuenwickInstructionsPanel() : mSelectedPoint(-1) {}

QuenwickInstructionsPanel::~QuenwickInstructionsPanel() = default;

// Second step after the default constructor, to be called once per panel, as each call binds the
// handlers again. wxAutoBufferedPaintDC requires the paint background style. The full repaint flag
// is needed because the whole scene scales with the window. A point selected before this call is
// lost.
bool QuenwickInstructionsPanel::Create(wxWindow* pParent, wxWindowID pId, const wxPoint& pPos, const wxSize& pSize,
                                       long pStyle) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  const bool lCreated = wxPanel::Create(pParent, pId, pPos, pSize, pStyle | wxFULL_REPAINT_ON_RESIZE, "panel");
  Bind(wxEVT_PAINT, &QuenwickInstructionsPanel::onPaint, this);
  Bind(wxEVT_SIZE, &QuenwickInstructionsPanel::onSize, this);
  mSelectedPoint = -1;
  return lCreated;
}

// mModel is the pointer drawLegend reads, and it shares ownership of the model; setModel gives the
// same model to the observer base with every flag bit set.
void QuenwickInstructionsPanel::setPanelModel(const boost::shared_ptr<TrimwellPanelModel>& pModel) {
  mModel = pModel;
  setModel(pModel, ObserverFlags(~0u));
}

bool QuenwickInstructionsPanel::observe(IObservable*, const ObserverFlags&) { return true; }

wxSize QuenwickInstructionsPanel::DoGetBestSize() const { return wxPanel::DoGetBestSize(); }

// Skipping lets the default size handling run too; the repaint comes from the style flag set in
// Create.
void QuenwickInstructionsPanel::onSize(wxSizeEvent& rEvent) { rEvent.Skip(); }

// The paint context must be created even when render has nothing to draw. Depending on the
// platform, wxAutoBufferedPaintDC is a memory or a plain paint context, which is why render tests
// for both.
void QuenwickInstructionsPanel::onPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC lDc(this);
  render(lDc, GetSize());
}

void QuenwickInstructionsPanel::render(wxDC& rDc, const wxSize& pSize) {
  const int w = pSize.x;
  const int h = pSize.y;
  // An empty window would give a scale of zero.
  if (w <= 0 || h <= 0) return;
  wxGraphicsContext* gc = nullptr;
  if (wxMemoryDC* lMemory = dynamic_cast<wxMemoryDC*>(&rDc))
    gc = wxGraphicsContext::Create(*lMemory);
  else if (wxPaintDC* lPaint = dynamic_cast<wxPaintDC*>(&rDc))
    gc = wxGraphicsContext::Create(*lPaint);
  if (!gc) return;
  // The white rectangle's anti-aliased outline leaves the outermost corner
  // pixels half covered: clear first.
  rDc.SetBackground(*wxWHITE_BRUSH);
  rDc.Clear();

  // Text is scaled by the transform set below as well, so these labels shrink and grow with the
  // drawing.
  wxFont lFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  lFont.SetPointSize(20);
  gc->SetFont(lFont, *wxBLACK);

  gc->SetPen(wxPen(*wxWHITE, 1));
  gc->SetBrush(*wxWHITE_BRUSH);
  gc->DrawRectangle(0, 0, w, h);

  // Design units: the box fitted into the window, its centre on the window's.
  const kvo::Box2<float> lFitted =
      kvo::Box2<float>(-400, -250, 400, 250).fitInto(kvo::Box2<float>(0, 0, static_cast<float>(w), static_cast<float>(h)));
  // One factor for both axes keeps the proportions. Translate comes before Scale so that the
  // offset stays in pixels: in a 400 x 250 window the scale is 0.5 and design point (360, -15)
  // lands at (380, 117.5).
  const double lScale = lFitted.getWidth() / 800.0;
  gc->Translate(w / 2.0, h / 2.0);
  gc->Scale(lScale, lScale);

  gc->SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT_DASH));
  gc->StrokeLine(-500, 0, 500, 0);

  gc->SetPen(wxPen(*wxBLACK, 1));
  gc->SetBrush(*wxBLACK_BRUSH);
  strokeRectangle(gc, -450, -200, 525, 280);  // engine
  strokeRectangle(gc, -490, 80, 980, 100);    // base
  strokeRectangle(gc, 160, -110, 280, 190);   // generator

  for (const PointPlace& rPoint : sPoints) {
    // The white fill hides the centreline that crosses four of the five boxes, so the boxes must
    // come after the lines.
    gc->SetBrush(*wxWHITE_BRUSH);
    gc->SetPen(wxPen(*wxBLACK, 1));
    gc->DrawRectangle(rPoint.mBox.x, rPoint.mBox.y, 50, 30);
  }
  for (int i = 0; i < 5; ++i) {
    V2 lAt = sPoints[i].mCentre;
    // The pictogram is drawn later on the box centre and would cover the number, so the selected
    // number moves below it.
    if (mSelectedPoint == i + 1) lAt = lAt + V2(0, 35);
    kvo::drawAlignedText(gc, wxString::Format("%d", i + 1), lAt, 1, wxNullBrush);
  }
  struct Label {
    const char* mText;
    V2 mAt;
  } const lLabels[] = {{"Engine", V2(-187, -180)},    {"Front", V2(-395, -100)},     {"Rear", V2(25, -100)},
                       {"Generator", V2(300, -80)},   {"Front", V2(215, -40)},       {"Rear", V2(385, -40)},
                       {"Centerline", V2(515, -15)},  {"Base", V2(0, 130)}};
  for (const Label& l : lLabels) kvo::drawAlignedText(gc, l.mText, l.mAt, 1, wxNullBrush);

  // The range check also keeps the index inside sPoints, as the starting value is -1.
  if (mSelectedPoint >= 1 && mSelectedPoint <= 5) drawSensor(gc, sPoints[mSelectedPoint - 1].mCentre);

  // Comes last because it replaces the transform and font the scene relies on.
  drawLegend(gc);
  // The caller owns the created context; deleting it also completes the drawing before the device
  // context goes.
  delete gc;
}

void QuenwickInstructionsPanel::drawLegend(wxGraphicsContext* gc) {
  // A default matrix is the identity, which drops the scene's offset and scale and keeps the
  // legend the same size in any window.
  gc->SetTransform(gc->CreateMatrix());
  gc->SetPen(*wxTRANSPARENT_PEN);
  const wxBrush lBoxBrush(wxColour(180, 180, 180, 196));
  gc->SetBrush(lBoxBrush);

  wxFont lFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  lFont.SetPointSize(10);
  lFont.SetWeight(wxFONTWEIGHT_NORMAL);
  gc->SetFont(lFont, *wxBLACK);
  // Measures in the current font, so lFont has to be set before; title and coloured change only
  // its colour.
  const auto lTextWidth = [gc](const wxString& pText) {
    wxDouble w = 0, h = 0;
    gc->GetTextExtent(pText, &w, &h);
    return w;
  };

  // Titles: white on their black rectangle (black on black cannot be read).
  auto title = [&](const wxString& pText, const V2& pAt, int pMode) {
    gc->SetFont(lFont, *wxWHITE);
    kvo::drawAlignedText(gc, pText, pAt, pMode, *wxBLACK_BRUSH);
    gc->SetFont(lFont, *wxBLACK);
  };

  const TrimwellPanelModel* m = mModel.get();
  const std::wstring lMmPerS = _("mm/s").ToStdWstring();
  const std::wstring lUm = _("um").ToStdWstring();
  const bool lOverall = m && m->mOverallEnabled;
  // Arguments are evaluated even when the value is not shown, hence the second test for a missing
  // model.
  const std::wstring lVelocity =
      kvo::legendValueText(lOverall && m->mOverallVelocity != -1.0f, m ? m->mOverallVelocity : 0.0f, lMmPerS);
  const std::wstring lDisplacement =
      kvo::legendValueText(lOverall && m->mOverallDisplacement != -1.0f, m ? m->mOverallDisplacement : 0.0f, lUm);
  std::wstring lOrders[2];
  for (std::size_t i = 0; i < 2; ++i) {
    float d = 0.0f;
    // Fewer than two readings: the missing ones are absent.
    const bool lShown = m && m->mOrders.size() > i && kvo::orderDisplacement(m->mOrders[i], d);
    lOrders[i] = kvo::legendValueText(lShown, d, lUm);
  }
  // Captions end at mCaptionAt and values start 4 pixels to its right, which lines up the colon of
  // each pair.
  struct Row {
    wxString mCaption;
    V2 mCaptionAt;
    std::wstring mValue;
  } const lRows[] = {{_("Overall Vel:"), V2(100, 16), lVelocity},
                     {_("Overall Displ:"), V2(100, 32), lDisplacement},
                     {_("0.5 Order:"), V2(80, 48), lOrders[0]},
                     {_("1st Order:"), V2(80, 64), lOrders[1]}};
  // The box grows where a caption or a value would stick out of it.
  wxDouble lBoxLeft = 25, lBoxRight = 185;
  for (const Row& r : lRows) {
    // The 8 is the horizontal shift applied after the box is drawn. A caption 90 wide ending at
    // 100 needs a left edge of 8 + 100 - 90 - 4 = 14, so the box starts there and not at 25.
    lBoxLeft = std::min(lBoxLeft, 8 + r.mCaptionAt.x - lTextWidth(r.mCaption) - 4);
    lBoxRight = std::max(lBoxRight, 8 + r.mCaptionAt.x + 4 + lTextWidth(r.mValue) + 4);
  }
  lBoxLeft = std::max<wxDouble>(lBoxLeft, 0);
  // Drawn in unshifted window pixels and before its texts, which it would otherwise cover.
  gc->DrawRoundedRectangle(lBoxLeft, 5, lBoxRight - lBoxLeft, 95, 6);
  gc->Translate(8, 18);
  title(_("Condemning Limits"), V2(80, 0), 1);
  for (const Row& r : lRows) {
    kvo::drawAlignedText(gc, r.mCaption, r.mCaptionAt, 2, wxNullBrush);
    kvo::drawAlignedText(gc, r.mValue, r.mCaptionAt + V2(4, 0), 0, wxNullBrush);
  }

  wxDouble lWidth = lTextWidth(_("Yellow: 0.5 CL < Value < 0.8 CL"));
  // The lines as drawn: a colour word, 3 pixels, the rest.
  for (const wxString& rLine : {_("Color coding description"), _("(Condemning Limit = CL)"),
                                _("Black: Value < 0.5 CL")})
    lWidth = std::max(lWidth, lTextWidth(rLine));
  // Word and rest are measured separately, just as coloured draws them; a translation can make any
  // of the lines the widest.
  lWidth = std::max(lWidth, lTextWidth(_("Yellow")) + 3 + lTextWidth(_(": 0.5 CL < Value < 0.8 CL")));
  lWidth = std::max(lWidth, lTextWidth(_("Red")) + 3 + lTextWidth(_(": Value > 0.8 CL")));
  // The title above left the brush black, so the grey has to be set again for this box.
  gc->SetPen(*wxTRANSPARENT_PEN);
  gc->SetBrush(lBoxBrush);
  // The shift by (8, 18) still applies; subtracting it puts the corner at window pixel (25, 120).
  // Text starts 5 pixels inside, so a width of 200 leaves about 7 on the right.
  gc->DrawRoundedRectangle(25 - 8, 120 - 18, static_cast<int>(lWidth + 12), 88, 6);

  title(_("Color coding description"), V2(22, 114), 0);
  kvo::drawAlignedText(gc, _("(Condemning Limit = CL)"), V2(22, 130), 0, wxNullBrush);
  kvo::drawAlignedText(gc, _("Black: Value < 0.5 CL"), V2(22, 146), 0, wxNullBrush);
  auto coloured = [&](const wxString& pWord, const wxColour& pColour, const wxString& pRest, float y) {
    gc->SetFont(lFont, pColour);
    kvo::drawAlignedText(gc, pWord, V2(22, y), 0, wxNullBrush);
    // The rest starts behind the measured word: a word 38 wide puts it at 22 + 38 + 3 = 63.
    wxDouble lWordWidth = 0, lWordHeight = 0;
    gc->GetTextExtent(pWord, &lWordWidth, &lWordHeight);
    gc->SetFont(lFont, *wxBLACK);
    kvo::drawAlignedText(gc, pRest, V2(static_cast<float>(22 + lWordWidth + 3), y), 0, wxNullBrush);
  };
  coloured(_("Yellow"), wxColour(255, 255, 0), _(": 0.5 CL < Value < 0.8 CL"), 162);
  coloured(_("Red"), wxColour(255, 0, 0), _(": Value > 0.8 CL"), 178);
}

// Everything is placed relative to P in the caller's units. Layers matter: the body covers the
// inner part of the four lugs, leaving only their outer edges visible.
void QuenwickInstructionsPanel::drawSensor(wxGraphicsContext* gc, const kvo::Vector2<float>& P) {
  gc->PushState();
  const V2 lBodyMin = P - V2(20, 10);
  const V2 lBodyMax = P + V2(20, 10);
  const V2 lLugs[4] = {P + V2(-17, -7), P + V2(17, -7), P + V2(-17, 7), P + V2(17, 7)};
  const wxColour lLightGrey(200, 200, 200);
  const wxColour lDarkGrey(169, 169, 169);
  kvo::setPenAndBrush(gc, lLightGrey, 1);
  for (const V2& l : lLugs) kvo::drawFilledCircle(gc, l, 5);
  kvo::setPenAndBrush(gc, lDarkGrey, 1);
  for (const V2& l : lLugs) kvo::drawCircle(gc, l, 5);
  kvo::setPenAndBrush(gc, *wxBLACK, 1);
  gc->DrawRoundedRectangle(lBodyMin.x, lBodyMin.y, 40, 20, 5);
  kvo::setPenAndBrush(gc, wxColour(127, 255, 212), 1);
  kvo::drawFilledCircle(gc, P + V2(13, 0), 3);
  // Cable: from the middle of the right edge, bending down to the right.
  gc->SetPen(wxPen(*wxBLACK, 4));
  gc->SetBrush(*wxTRANSPARENT_BRUSH);
  wxGraphicsPath lCable = gc->CreatePath();
  // The arc's centre is 30 below the start, so 270 degrees is its top, exactly at the middle of
  // the body's right edge; it ends about 30 to the right and 30 down.
  lCable.AddArc(P.x + 20, P.y + 30, 30, 270.0 * M_PI / 180.0, 359.0 * M_PI / 180.0, true);
  gc->StrokePath(lCable);
  kvo::setPenAndBrush(gc, lLightGrey, 1);
  // The lug centres lie inside the black body, so these small discs must follow it to be seen.
  for (const V2& l : lLugs) kvo::drawFilledCircle(gc, l, 2);

  // Origin of the axis cross, at P + (55, 45). The white square behind it reaches from -20 to +50
  // around O, enough for arrows ending at 40 and their letters.
  const V2 O = lBodyMax + V2(35, 35);
  wxFont lFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  lFont.SetPointSize(12);
  gc->SetFont(lFont, *wxBLACK);
  kvo::setPenAndBrush(gc, *wxWHITE, 1);
  gc->DrawRectangle(O.x - 20, O.y - 20, 70, 70);
  kvo::setPenAndBrush(gc, *wxBLACK, 1);
  // A dot in a circle is the usual sign for an axis pointing at the viewer, here Z; X runs down
  // and Y to the right.
  kvo::drawCircle(gc, O, 7);
  kvo::drawFilledCircle(gc, O, 3);
  kvo::drawArrow(gc, O + V2(7, 0), O + V2(40, 0));
  kvo::drawArrow(gc, O + V2(0, 7), O + V2(0, 40));
  kvo::drawAlignedText(gc, "X", O + V2(-15, 30), 1, wxNullBrush);
  kvo::drawAlignedText(gc, "Z", O + V2(15, 15), 1, wxNullBrush);
  kvo::drawAlignedText(gc, "Y", O + V2(30, -15), 1, wxNullBrush);
  gc->PopState();
}

// ---------------------------------------------------------------------------
// Resource handler

wxIMPLEMENT_DYNAMIC_CLASS(QuenwickInstructionsPanelXmlHandler, wxXmlResourceHandler);

// Registers the common window styles, so that GetStyle understands their names in the resource.
QuenwickInstructionsPanelXmlHandler::QuenwickInstructionsPanelXmlHandler() { AddWindowStyles(); }

wxObject* QuenwickInstructionsPanelXmlHandler::DoCreateResource() {
  QuenwickInstructionsPanel* lPanel = nullptr;
  // m_instance is set when a resource is loaded into an existing object; one of another class
  // casts to null and a new panel is made instead.
  if (m_instance) lPanel = dynamic_cast<QuenwickInstructionsPanel*>(m_instance);
  if (!lPanel) lPanel = new QuenwickInstructionsPanel;
  // Without a style entry the style is 0, not the default declared for Create. SetupWindow needs
  // the created window, as it applies the common attributes to it.
  lPanel->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle("style", 0));
  SetupWindow(lPanel);
  return lPanel;
}

// The name must match the class attribute used in the resource files.
bool QuenwickInstructionsPanelXmlHandler::CanHandle(wxXmlNode* pNode) {
  return IsOfClass(pNode, "QuenwickInstructionsPanel");
}
