// What the inspection program's main frame tells the object that made it
// (the application object): the frame reports its close up through this
// interface and never reaches the application itself.
//
//   class TormidaApp : ..., public TormidaFrameOwner { ... };
//   TormidaFrame* lFrame = new TormidaFrame(*this, lTitle);
//
// GUI thread only.
#pragma once

class TormidaFrame;

class TormidaFrameOwner {
 public:
  // pFrame's close was confirmed and its geometry kept, just before it is
  // destroyed: every running reader stops and nothing more is posted to it.
  virtual void onFrameClosing(TormidaFrame* pFrame) = 0;

 protected:
  ~TormidaFrameOwner() = default;
};
