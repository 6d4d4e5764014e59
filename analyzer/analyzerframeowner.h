// What the analyzer's main frame asks of the object that made it (the
// application object): the frame reports its close up through this
// interface and never reaches the application itself.
//
//   class AnalyzerApp : ..., public AnalyzerFrameOwner { ... };
//   mFrame = new AnalyzerFrame(*this, lTitle, mLanguage);
//
// GUI thread only.
#pragma once

#include "rizazureva/foundation/wholefile.h"

#include <boost/shared_ptr.hpp>

#include <vector>

class ApplicationProject;
class StripView;

class AnalyzerFrameOwner {
 public:
  // The project whose pages the frame's notebook shows; empty before it exists.
  virtual const boost::shared_ptr<ApplicationProject>& getProject() const = 0;
  // The strip views docked in the frame; its close destroys them and clears the list.
  virtual std::vector<StripView*>& getStripViews() = 0;
  // The frame's close was confirmed and its settings are kept: nothing is
  // posted to the frame any more, and the measurement setup is saved as the
  // last used one. False, with rFailure naming the file and the reason, when
  // that save failed (the file as it was is kept).
  virtual bool onFrameClosing(kvo::FileWriteFailure& rFailure) = 0;

 protected:
  ~AnalyzerFrameOwner() = default;
};
