/*
 * Guards two fixed-function GL calls, the orthographic projection and the window-to-object
 * mapping, so that an empty range or a matrix that cannot be inverted gives a defined result.
 */
#include "wxcomponents/canvas/glmisc.h"

#include "rizazureva/foundation/log.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace kvo {

void safeGLOrtho(double pLeft, double pRight, double pBottom, double pTop, double pNear, double pFar) {
  if (pRight == pLeft) pRight = pLeft + 1.0;
  if (pTop == pBottom) pTop = pBottom + 1.0;
  if (pNear == pFar) pNear = pFar + 1.0;
  // Multiplies onto the current matrix, so the caller selects the matrix mode and loads the
  // identity first. Equal bounds would be a GL error.
  glOrtho(pLeft, pRight, pBottom, pTop, pNear, pFar);
}

}  // namespace kvo

bool unprojectGL(const kvo::Vector2<int>& pWindow, kvo::Vector3<double>& rPoint) {
  // Set before anything can fail, so no earlier point survives a false answer.
  rPoint = kvo::Vector3<double>::invalid();
  GLdouble lProjection[16];
  GLdouble lModelview[16];
  GLint lViewport[4];
  glGetDoublev(GL_PROJECTION_MATRIX, lProjection);
  glGetDoublev(GL_MODELVIEW_MATRIX, lModelview);
  glGetIntegerv(GL_VIEWPORT, lViewport);
  GLdouble x = 0.0, y = 0.0, z = 0.0;
  const GLint lRet = gluUnProject(static_cast<GLdouble>(pWindow.x), static_cast<GLdouble>(pWindow.y), 0.0,
                                  lModelview, lProjection, lViewport, &x, &y, &z);
  KVO_ASSERT(lRet == GL_TRUE, "Error : wx2ogl failed!");
  if (lRet != GL_TRUE) return false;
  rPoint = kvo::Vector3<double>(x, y, z);
  return true;
}
