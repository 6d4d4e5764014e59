// What the GUI tests of the OpenGL views share around their scenes: a view
// filling a test frame's client, showing it until the view has painted, the
// view's current frame read back upright, the window pixel of a view point
// and colour probes near a pixel.
//
//   guitest::TestFrame lFrame(wxSize(800, 400));
//   guitest::fillClient(lFrame, lView);
//   ASSERT_TRUE(guitest::showScene(lFrame));
//   const wxImage lShot = guitest::viewShot(*lView);
//   EXPECT_TRUE(guitest::colourNear(lShot, guitest::viewPixel(*lView, lView->getPixelUnitConverter(), 50, 1),
//                                   guitest::toWxColour(kvo::Color::YELLOW()), 1, 40));
#pragma once

#include "guiharness.h"

#include "wxcomponents/canvas/glcanvas.h"
#include "wxcomponents/canvas/pixelunitconverter.h"

#include "rizazureva/foundation/colorkvo.h"

#include <wx/image.h>
#include <wx/sizer.h>

#include <GL/gl.h>

namespace guitest {

// pView added to the frame's client sizer, filling it, and laid out.
inline void fillClient(TestFrame& rFrame, wxWindow* pView) {
  rFrame.client()->GetSizer()->Add(pView, 1, wxEXPAND);
  rFrame.client()->Layout();
}

// Shows the frame until painted, lays its client out again and lets the
// views paint the new sizes.
inline bool showScene(TestFrame& rFrame) {
  if (!rFrame.showAndWait()) return false;
  rFrame.client()->Layout();
  pump(50);
  return true;
}

// The frame the view renders now, upright; an invalid image when it cannot
// be read.
inline wxImage viewShot(GLCanvas& rView) {
  const wxSize lSize = rView.GetClientSize();
  unsigned char* lPixels = rView.grabImage(GL_RGB);
  if (!lPixels) return wxImage();
  return wxImage(lSize.x, lSize.y, lPixels).Mirror(false);  // the image takes the buffer
}

// The window pixel of the view point (pX, pY) through the view's converter.
inline wxPoint viewPixel(const wxWindow& rView, const PixelUnitConverter<int, float>& rConverter, float pX,
                         float pY) {
  return wxPoint(rConverter.unitToPixelX(pX), rView.GetClientSize().y - 1 - rConverter.unitToPixelY(pY));
}

// Whether a pixel within pRadius of pPoint has the colour (pTolerance per
// channel).
inline bool colourNear(const wxImage& pImage, const wxPoint& pPoint, const wxColour& pColour, int pRadius,
                       int pTolerance) {
  const wxRect lArea(pPoint.x - pRadius, pPoint.y - pRadius, 2 * pRadius + 1, 2 * pRadius + 1);
  return countColour(pImage, lArea, pColour, pTolerance) > 0;
}

inline wxColour toWxColour(const kvo::Color& pColor) {
  return wxColour(pColor.getRedByte(), pColor.getGreenByte(), pColor.getBlueByte());
}

}  // namespace guitest
