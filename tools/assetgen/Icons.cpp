/*
 * Draws small vector icons on a Cairo context, picking the shape by kind and scaling it to a box
 * of side s centred on a given point. Each case builds a path from offsets that are fractions of
 * that side, then fills or strokes it, so the shapes scale with the box. Pen and colour settings
 * pile up in the context's graphics state during a case, and one save and restore pair around the
 * switch keeps them from the caller.
 */
#include "tools/assetgen/Icons.h"

#include <cmath>

namespace assetgen::icon {

namespace {

// Strokes the pending path and consumes it, so a shape that must also be filled cannot go through
// here. Width, cap and join stay set on the context afterwards, until the restore at the end of
// draw.
void strokeRound(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// The body is the half disc from pi to 2 pi, which is the upper half because y grows downwards by
// default, closed by a flat base. With u = 100 the head spans y - 49 to y - 15 and the body y + 2
// to y + 32, leaving a gap of 17 between them.
void person(cairo_t* cr, double x, double y, double u) {
  circle(cr, x, y - 0.32 * u, 0.17 * u);
  cairo_fill(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y + 0.32 * u, 0.3 * u, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The whole outline lies left of cx, from 0.42 to 0.02 of u, which leaves the right half free for
// the waves or the cross that the callers add.
void speaker(cairo_t* cr, double cx, double cy, double u) {
  cairo_move_to(cr, cx - 0.42 * u, cy - 0.14 * u);
  cairo_line_to(cr, cx - 0.24 * u, cy - 0.14 * u);
  cairo_line_to(cr, cx - 0.02 * u, cy - 0.34 * u);
  cairo_line_to(cr, cx - 0.02 * u, cy + 0.34 * u);
  cairo_line_to(cr, cx - 0.24 * u, cy + 0.14 * u);
  cairo_line_to(cr, cx - 0.42 * u, cy + 0.14 * u);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

// A kind without a case paints nothing, as there is no default. Cases leave the switch by break,
// never by return, so the save is always matched by the restore; a new case must do the same.
void draw(cairo_t* cr, Kind k, double cx, double cy, double s, Rgb colour, double alpha) {
  cairo_save(cr);
  // Cairo does not keep the path in the saved state, so leftovers from the caller would be painted
  // with the icon. This also means that a path the caller had under construction is lost.
  cairo_new_path(cr);
  setColour(cr, colour, alpha);
  const double u = s;  // one icon unit = the box side
  // The floor keeps strokes visible on small icons: it takes over below s = 12.5, so s = 10 gives
  // 1.5 instead of 1.2, while s = 50 gives 6.
  const double lw = std::max(1.5, 0.12 * u);
  switch (k) {
    case Kind::Back:
      cairo_move_to(cr, cx + 0.12 * u, cy - 0.3 * u);
      cairo_line_to(cr, cx - 0.18 * u, cy);
      cairo_line_to(cr, cx + 0.12 * u, cy + 0.3 * u);
      strokeRound(cr, lw * 1.2);
      break;
    case Kind::Next:
      cairo_move_to(cr, cx - 0.12 * u, cy - 0.3 * u);
      cairo_line_to(cr, cx + 0.18 * u, cy);
      cairo_line_to(cr, cx - 0.12 * u, cy + 0.3 * u);
      strokeRound(cr, lw * 1.2);
      break;
    case Kind::Pause:
      roundRect(cr, cx - 0.24 * u, cy - 0.3 * u, 0.16 * u, 0.6 * u, 0.05 * u);
      roundRect(cr, cx + 0.08 * u, cy - 0.3 * u, 0.16 * u, 0.6 * u, 0.05 * u);
      cairo_fill(cr);
      break;
    case Kind::Close:
      cairo_move_to(cr, cx - 0.24 * u, cy - 0.24 * u);
      cairo_line_to(cr, cx + 0.24 * u, cy + 0.24 * u);
      cairo_move_to(cr, cx + 0.24 * u, cy - 0.24 * u);
      cairo_line_to(cr, cx - 0.24 * u, cy + 0.24 * u);
      strokeRound(cr, lw * 1.15);
      break;
    case Kind::Plus:
      cairo_move_to(cr, cx - 0.28 * u, cy);
      cairo_line_to(cr, cx + 0.28 * u, cy);
      cairo_move_to(cr, cx, cy - 0.28 * u);
      cairo_line_to(cr, cx, cy + 0.28 * u);
      strokeRound(cr, lw * 1.3);
      break;
    case Kind::Gear: {
      const int teeth = 8;
      cairo_new_sub_path(cr);
      // Four points make one tooth, 11.25 degrees apart: the first two lie on the outer radius and
      // the next two on the inner one. Points 0 and 1 form a tip, 2 and 3 the valley before the
      // next tooth.
      for (int i = 0; i < teeth * 4; ++i) {
        double a = (i / double(teeth * 4)) * 2 * M_PI;
        double r = (i % 4 == 0 || i % 4 == 1) ? 0.4 * u : 0.3 * u;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
      }
      cairo_close_path(cr);
      // Even-odd makes the circle inside the outline a hole, whichever direction either of them is
      // traced in.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      circle(cr, cx, cy, 0.14 * u);
      cairo_fill(cr);
      break;
    }
    case Kind::Retry: {
      cairo_arc(cr, cx, cy, 0.27 * u, -M_PI * 0.35, M_PI * 1.45);
      strokeRound(cr, lw);
      // Must equal the start angle of the arc above, since the arrowhead is placed on that end of
      // the ring. The arc sweeps 1.8 pi, leaving a 36 degree gap next to the head.
      double a = -M_PI * 0.35;
      double ex = cx + 0.27 * u * std::cos(a), ey = cy + 0.27 * u * std::sin(a);
      cairo_move_to(cr, ex + 0.16 * u, ey - 0.02 * u);
      cairo_line_to(cr, ex - 0.02 * u, ey + 0.17 * u);
      cairo_line_to(cr, ex - 0.07 * u, ey - 0.12 * u);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    }
    case Kind::Bulb:
      circle(cr, cx, cy - 0.08 * u, 0.26 * u);
      cairo_fill(cr);
      roundRect(cr, cx - 0.13 * u, cy + 0.1 * u, 0.26 * u, 0.18 * u, 0.04 * u);
      cairo_fill(cr);
      roundRect(cr, cx - 0.1 * u, cy + 0.3 * u, 0.2 * u, 0.08 * u, 0.04 * u);
      cairo_fill(cr);
      // The highlight is white whatever the icon colour, and has to be painted after the glass to
      // show on it.
      setColour(cr, {1, 1, 1}, 0.55 * alpha);
      circle(cr, cx - 0.09 * u, cy - 0.15 * u, 0.07 * u);
      cairo_fill(cr);
      break;
    case Kind::SoundOn:
      speaker(cr, cx - 0.04 * u, cy, u);
      cairo_arc(cr, cx - 0.02 * u, cy, 0.2 * u, -0.9, 0.9);
      strokeRound(cr, lw * 0.8);
      // The first wave is stroked before this one starts; in a shared path Cairo would join the
      // end of one arc to the start of the next with a straight line.
      cairo_arc(cr, cx - 0.02 * u, cy, 0.36 * u, -0.9, 0.9);
      strokeRound(cr, lw * 0.8);
      break;
    case Kind::SoundOff:
      speaker(cr, cx - 0.06 * u, cy, u);
      cairo_move_to(cr, cx + 0.12 * u, cy - 0.14 * u);
      cairo_line_to(cr, cx + 0.38 * u, cy + 0.14 * u);
      cairo_move_to(cr, cx + 0.38 * u, cy - 0.14 * u);
      cairo_line_to(cr, cx + 0.12 * u, cy + 0.14 * u);
      strokeRound(cr, lw * 0.8);
      break;
    case Kind::Home:
      cairo_move_to(cr, cx - 0.36 * u, cy - 0.02 * u);
      cairo_line_to(cr, cx, cy - 0.36 * u);
      cairo_line_to(cr, cx + 0.36 * u, cy - 0.02 * u);
      strokeRound(cr, lw);
      roundRect(cr, cx - 0.24 * u, cy - 0.08 * u, 0.48 * u, 0.4 * u, 0.05 * u);
      cairo_fill(cr);
      break;
    case Kind::Play:
      cairo_move_to(cr, cx - 0.18 * u, cy - 0.28 * u);
      cairo_line_to(cr, cx + 0.3 * u, cy);
      cairo_line_to(cr, cx - 0.18 * u, cy + 0.28 * u);
      cairo_close_path(cr);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_set_line_width(cr, lw * 0.6);
      // Stroking the outline with round joins softens the corners, and the preserve variant keeps
      // the path so that the fill can use it again.
      cairo_stroke_preserve(cr);
      cairo_fill(cr);
      break;
    case Kind::Share:
      circle(cr, cx + 0.22 * u, cy - 0.24 * u, 0.11 * u);
      circle(cr, cx - 0.22 * u, cy, 0.11 * u);
      circle(cr, cx + 0.22 * u, cy + 0.24 * u, 0.11 * u);
      cairo_fill(cr);
      cairo_move_to(cr, cx + 0.22 * u, cy - 0.24 * u);
      cairo_line_to(cr, cx - 0.22 * u, cy);
      cairo_line_to(cr, cx + 0.22 * u, cy + 0.24 * u);
      strokeRound(cr, lw * 0.6);
      break;
    case Kind::Video:
      roundRect(cr, cx - 0.4 * u, cy - 0.27 * u, 0.8 * u, 0.54 * u, 0.14 * u);
      cairo_fill(cr);
      // The triangle is a fixed red and ignores the caller's colour; only alpha carries over.
      setColour(cr, rgb8(230, 40, 40), alpha);
      cairo_move_to(cr, cx - 0.1 * u, cy - 0.14 * u);
      cairo_line_to(cr, cx + 0.16 * u, cy);
      cairo_line_to(cr, cx - 0.1 * u, cy + 0.14 * u);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Kind::Social: {
      roundRect(cr, cx - 0.34 * u, cy - 0.34 * u, 0.68 * u, 0.68 * u, 0.14 * u);
      cairo_fill(cr);
      TextStyle st;
      st.size = 0.62 * u;
      st.colour = rgb8(59, 89, 182);
      st.alpha = alpha;
      text(cr, "f", cx + 0.04 * u, cy + 0.05 * u, st);
      break;
    }
    case Kind::Panel:
      for (int i = 0; i < 3; ++i) {
        double y = cy + (i - 1) * 0.22 * u;
        cairo_move_to(cr, cx - 0.3 * u, y);
        cairo_line_to(cr, cx + 0.3 * u, y);
      }
      strokeRound(cr, lw);
      break;
    case Kind::More:
      // The remainder of i picks the column and the quotient picks the row, so i = 2 is the lower
      // left tile. Tiles run from -0.34 to -0.04 and from 0.04 to 0.34, which leaves a gap of
      // 0.08.
      for (int i = 0; i < 4; ++i)
        roundRect(cr, cx + (i % 2 ? 0.04 : -0.34) * u, cy + (i / 2 ? 0.04 : -0.34) * u, 0.3 * u,
                  0.3 * u, 0.08 * u);
      cairo_fill(cr);
      break;
    case Kind::Trophy:
      cairo_move_to(cr, cx - 0.24 * u, cy - 0.32 * u);
      cairo_line_to(cr, cx + 0.24 * u, cy - 0.32 * u);
      cairo_curve_to(cr, cx + 0.24 * u, cy + 0.05 * u, cx + 0.1 * u, cy + 0.08 * u, cx + 0.05 * u,
                     cy + 0.1 * u);
      cairo_line_to(cr, cx + 0.05 * u, cy + 0.22 * u);
      cairo_line_to(cr, cx + 0.18 * u, cy + 0.22 * u);
      cairo_line_to(cr, cx + 0.18 * u, cy + 0.32 * u);
      cairo_line_to(cr, cx - 0.18 * u, cy + 0.32 * u);
      cairo_line_to(cr, cx - 0.18 * u, cy + 0.22 * u);
      cairo_line_to(cr, cx - 0.05 * u, cy + 0.22 * u);
      cairo_line_to(cr, cx - 0.05 * u, cy + 0.1 * u);
      cairo_curve_to(cr, cx - 0.1 * u, cy + 0.08 * u, cx - 0.24 * u, cy + 0.05 * u, cx - 0.24 * u,
                     cy - 0.32 * u);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_arc(cr, cx - 0.24 * u, cy - 0.16 * u, 0.11 * u, M_PI / 2, 3 * M_PI / 2);
      // Without a new sub path a line would run across the cup from the left handle to the right
      // one.
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx + 0.24 * u, cy - 0.16 * u, 0.11 * u, -M_PI / 2, M_PI / 2);
      strokeRound(cr, lw * 0.6);
      break;
    case Kind::Podium:
      // Top and height add up to 0.32 in all three blocks, so they share one base line; moving a
      // top means changing its height by the same amount.
      roundRect(cr, cx - 0.36 * u, cy - 0.02 * u, 0.22 * u, 0.34 * u, 0.04 * u);
      roundRect(cr, cx - 0.11 * u, cy - 0.3 * u, 0.22 * u, 0.62 * u, 0.04 * u);
      roundRect(cr, cx + 0.14 * u, cy + 0.08 * u, 0.22 * u, 0.24 * u, 0.04 * u);
      cairo_fill(cr);
      break;
    case Kind::Friends:
      person(cr, cx - 0.14 * u, cy, 0.9 * u);
      // The second figure is smaller and fainter, and is lowered by 0.04 so that its base, at
      // 0.28, nearly meets the first one's at 0.288.
      setColour(cr, colour, 0.7 * alpha);
      person(cr, cx + 0.2 * u, cy + 0.04 * u, 0.75 * u);
      break;
    case Kind::Invite:
      roundRect(cr, cx - 0.36 * u, cy - 0.24 * u, 0.72 * u, 0.48 * u, 0.06 * u);
      cairo_fill(cr);
      cairo_move_to(cr, cx - 0.3 * u, cy - 0.17 * u);
      cairo_line_to(cr, cx, cy + 0.05 * u);
      cairo_line_to(cr, cx + 0.3 * u, cy - 0.17 * u);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.35 * alpha);
      strokeRound(cr, lw * 0.55);
      break;
    case Kind::SignIn:
    case Kind::SignOut: {
      cairo_move_to(cr, cx + 0.02 * u, cy - 0.34 * u);
      cairo_line_to(cr, cx + 0.32 * u, cy - 0.34 * u);
      cairo_line_to(cr, cx + 0.32 * u, cy + 0.34 * u);
      cairo_line_to(cr, cx + 0.02 * u, cy + 0.34 * u);
      strokeRound(cr, lw * 0.8);
      bool in = k == Kind::SignIn;
      // x0 is the tail and x1 the tip. Signing in runs from -0.34 to 0.14, into the open side of
      // the frame; signing out swaps the ends.
      double x0 = in ? cx - 0.34 * u : cx + 0.14 * u, x1 = in ? cx + 0.14 * u : cx - 0.34 * u;
      cairo_move_to(cr, x0, cy);
      cairo_line_to(cr, x1, cy);
      // The barbs start behind the tip, so their offset flips with the direction: x = 0 for
      // signing in, -0.2 for signing out.
      double dir = in ? 1 : -1;
      cairo_move_to(cr, x1 - dir * 0.14 * u, cy - 0.14 * u);
      cairo_line_to(cr, x1, cy);
      cairo_line_to(cr, x1 - dir * 0.14 * u, cy + 0.14 * u);
      strokeRound(cr, lw * 0.8);
      break;
    }
    case Kind::Star:
      star(cr, cx, cy + 0.03 * u, 0.42 * u, 0.19 * u, 5);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_set_line_width(cr, 0.06 * u);
      cairo_stroke_preserve(cr);
      cairo_fill(cr);
      break;
    case Kind::Lock:
      cairo_arc(cr, cx, cy - 0.1 * u, 0.19 * u, M_PI, 2 * M_PI);
      cairo_line_to(cr, cx + 0.19 * u, cy + 0.02 * u);
      // The arc ends on the right, so the right leg simply continues it, while the left leg needs
      // its own start. Both legs reach 0.04 below the top of the body, which is filled afterwards
      // and covers their ends.
      cairo_move_to(cr, cx - 0.19 * u, cy + 0.02 * u);
      cairo_line_to(cr, cx - 0.19 * u, cy - 0.1 * u);
      strokeRound(cr, lw * 0.9);
      roundRect(cr, cx - 0.3 * u, cy - 0.02 * u, 0.6 * u, 0.42 * u, 0.08 * u);
      cairo_fill(cr);
      break;
    case Kind::Check:
      cairo_move_to(cr, cx - 0.3 * u, cy);
      cairo_line_to(cr, cx - 0.08 * u, cy + 0.22 * u);
      cairo_line_to(cr, cx + 0.32 * u, cy - 0.24 * u);
      strokeRound(cr, lw * 1.4);
      break;
    case Kind::Review:
      star(cr, cx, cy, 0.2 * u, 0.09 * u, 5);
      cairo_fill(cr);
      star(cr, cx - 0.3 * u, cy + 0.06 * u, 0.14 * u, 0.06 * u, 5);
      star(cr, cx + 0.3 * u, cy + 0.06 * u, 0.14 * u, 0.06 * u, 5);
      cairo_fill(cr);
      break;
    case Kind::Shield:
      cairo_move_to(cr, cx, cy - 0.38 * u);
      cairo_line_to(cr, cx + 0.3 * u, cy - 0.26 * u);
      cairo_curve_to(cr, cx + 0.3 * u, cy + 0.1 * u, cx + 0.16 * u, cy + 0.28 * u, cx, cy + 0.38 * u);
      cairo_curve_to(cr, cx - 0.16 * u, cy + 0.28 * u, cx - 0.3 * u, cy + 0.1 * u, cx - 0.3 * u, cy - 0.26 * u);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Kind::Calendar:
      roundRect(cr, cx - 0.34 * u, cy - 0.28 * u, 0.68 * u, 0.62 * u, 0.08 * u);
      cairo_fill(cr);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.3 * alpha);
      cairo_rectangle(cr, cx - 0.34 * u, cy - 0.12 * u, 0.68 * u, 0.04 * u);
      cairo_fill(cr);
      // The band above switched the source to translucent black, so the caller's colour has to
      // return before the two rings are stroked.
      setColour(cr, colour, alpha);
      cairo_move_to(cr, cx - 0.16 * u, cy - 0.36 * u);
      cairo_line_to(cr, cx - 0.16 * u, cy - 0.2 * u);
      cairo_move_to(cr, cx + 0.16 * u, cy - 0.36 * u);
      cairo_line_to(cr, cx + 0.16 * u, cy - 0.2 * u);
      strokeRound(cr, lw * 0.7);
      break;
    case Kind::Swords:
      cairo_move_to(cr, cx - 0.3 * u, cy - 0.3 * u);
      cairo_line_to(cr, cx + 0.3 * u, cy + 0.3 * u);
      cairo_move_to(cr, cx + 0.3 * u, cy - 0.3 * u);
      cairo_line_to(cr, cx - 0.3 * u, cy + 0.3 * u);
      strokeRound(cr, lw);
      // Each guard crosses its blade at a right angle near the lower end; the left one meets it at
      // (-0.21, 0.21).
      cairo_move_to(cr, cx - 0.3 * u, cy + 0.12 * u);
      cairo_line_to(cr, cx - 0.12 * u, cy + 0.3 * u);
      cairo_move_to(cr, cx + 0.3 * u, cy + 0.12 * u);
      cairo_line_to(cr, cx + 0.12 * u, cy + 0.3 * u);
      strokeRound(cr, lw * 0.9);
      break;
  }
  cairo_restore(cr);
}

}  // namespace assetgen::icon
