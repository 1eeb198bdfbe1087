// Composite pieces of the house style: buttons, banners, panels, rays.
#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Icons.h"

namespace assetgen {

// A round button filling the frame with an icon in the middle.
void roundButton(cairo_t* cr, int w, int h, Rgb face, icon::Kind k, double iconScale = 0.5);

// A pill button with an optional icon on the left and a label; the label shrinks to fit.
struct ButtonStyle {
  std::string label;
  Rgb face = pal::kBlue;
  bool hasIcon = false;
  icon::Kind icon = icon::Kind::Play;
  Script script = Script::Latin;
  double textSize = 0;    // 0: from the height
  bool iconAbove = false; // tall buttons: icon over a small caption
  Rgb labelColour = pal::kWhite;
};
void pillButton(cairo_t* cr, int w, int h, const ButtonStyle& style);

// A heading word with outline and gradient, centred in the frame.
void banner(cairo_t* cr, int w, int h, const std::string& label, Rgb top, Rgb bottom,
            double size = 0, Script script = Script::Latin);

// A small caption line (white on transparent, soft shadow).
void caption(cairo_t* cr, int w, int h, const std::string& label, double size = 0,
             Rgb colour = pal::kWhite, Script script = Script::Latin);

// Light rays turning around the centre, for rewards.
void rays(cairo_t* cr, int w, int h, Rgb colour, int count);

// A mini board of flows, used as the picture of an extra map.
void flowBoardPicture(cairo_t* cr, double x, double y, double side);

// A card with an icon on the left and a line of text, used in explanations.
void infoRow(cairo_t* cr, int w, int h, icon::Kind k, Rgb iconColour, const std::string& line,
             Script script = Script::Latin);

// The screen background.
void background(cairo_t* cr, int w, int h);

}  // namespace assetgen
