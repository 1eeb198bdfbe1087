// Line-art icons in the house style, drawn centred on (cx, cy) within a box of side s.
#pragma once

#include <cairo.h>

#include "tools/assetgen/Canvas.h"

namespace assetgen::icon {

enum class Kind {
  Back, Pause, Close, Gear, Retry, Bulb, SoundOn, SoundOff, Home, Play, Share, Video, Social,
  Panel, More, Trophy, Podium, Friends, Invite, SignIn, SignOut, Star, Lock, Check, Review, Next,
  Shield, Calendar, Plus, Swords,
};

void draw(cairo_t* cr, Kind k, double cx, double cy, double s, Rgb colour, double alpha = 1.0);

}  // namespace assetgen::icon
