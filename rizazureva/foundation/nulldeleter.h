// A deleter that does nothing: hands out shared pointers to objects that stay
// owned elsewhere (a sink's ring buffer, a device reader).
//
//   boost::shared_ptr<Buffer> lShared(&mBuffer, kvo::null_deleter());
#pragma once

namespace kvo {

struct null_deleter {
  template <typename T>
  void operator()(T* /*pObject*/) const {}
};

}  // namespace kvo
