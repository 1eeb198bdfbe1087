// Sample pictures for the promotion service (tools/services): the more-games screen's six
// pictures in both orientations, twenty application icons and a few promotion pictures. They
// stand in for what the maker's servers would send; the game itself ships none of them.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct PromoSample {
  std::string name;  // file name, ".webp"
  int width, height;
};

// Every sample picture, in a fixed order.
const std::vector<PromoSample>& promoSamples();
// Paints them all into DIR; false when one cannot be written.
bool writePromoSamples(const std::string& dir);

}  // namespace assetgen
