// Small OpenGL helpers of the views and tools. Both need the view's GL
// context current.
#pragma once

#include "rizazureva/foundation/vector2.h"
#include "rizazureva/foundation/vector3.h"

namespace kvo {

// glOrtho with empty ranges widened: right = left + 1 when equal, top =
// bottom + 1, near = far + 1.
void safeGLOrtho(double pLeft, double pRight, double pBottom, double pTop, double pNear, double pFar);

}  // namespace kvo

// The object-space point under a window point (y not flipped, window z 0)
// through the current projection, modelview and viewport. False, logged and
// with rPoint the unset point kvo::Vector3<double>::invalid(), when GLU fails.
bool unprojectGL(const kvo::Vector2<int>& pWindow, kvo::Vector3<double>& rPoint);
