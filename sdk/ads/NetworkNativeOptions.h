#pragma once
// Options for native adverts served by other networks of the mediation waterfall.
namespace sdk {

struct NetworkNativeOptions {
  // Ask the network for image addresses rather than decoded images.
  bool returnImageUrls = false;
  // Corner of the network's "ad choices" mark: 0 top-left, 1 top-right.
  int adChoicesCorner = 1;
};

}  // namespace sdk
