// Composite pieces of the house style: buttons, banners, panels, rays.
#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Icons.h"

namespace assetgen {

// What a painter writes: a word of the picture word table, said in the paint language when the
// picture is painted, or a fixed text that reads the same everywhere (digits, signs).
struct Label {
  Label(int w) : word(w) {}
  Label(const char* t) : fixed(t) {}
  std::string text() const { return word >= 0 ? say(word) : fixed; }
  int word = -1;
  std::string fixed;
};

// A round button filling the frame with an icon in the middle.
void roundButton(cairo_t* cr, int w, int h, Rgb face, icon::Kind k, double iconScale = 0.5);

// A pill button with an optional icon on the left and a label; the label shrinks to fit.
struct ButtonStyle {
  std::string label;
  Rgb face = pal::kBlue;
  bool hasIcon = false;
  icon::Kind icon = icon::Kind::Play;
  Script script = Script::Auto;
  double textSize = 0;    // 0: from the height
  bool iconAbove = false; // tall buttons: icon over a small caption
  Rgb labelColour = pal::kWhite;
};
void pillButton(cairo_t* cr, int w, int h, const ButtonStyle& style);

// A heading word with outline and gradient, centred in the frame.
void banner(cairo_t* cr, int w, int h, const std::string& label, Rgb top, Rgb bottom,
            double size = 0, Script script = Script::Auto);

// A small caption line (white on transparent, soft shadow).
void caption(cairo_t* cr, int w, int h, const std::string& label, double size = 0,
             Rgb colour = pal::kWhite, Script script = Script::Auto);

// Light rays turning around the centre, for rewards.
void rays(cairo_t* cr, int w, int h, Rgb colour, int count);

// A mini board of flows, used as the picture of an extra map.
void flowBoardPicture(cairo_t* cr, double x, double y, double side);

// A card with an icon on the left and a line of text, used in explanations.
void infoRow(cairo_t* cr, int w, int h, icon::Kind k, Rgb iconColour, const std::string& line,
             Script script = Script::Auto);

// The screen background.
void background(cairo_t* cr, int w, int h);

}  // namespace assetgen
