// Shared pieces, the game screen's panel, menus and dialogs, the level map, versus texts, and the
// title's dialog and attendance pictures.
#include <cmath>
#include <string>

#include "bridge/PictureWords.h"
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Icons.h"
#include "tools/assetgen/Widgets.h"

namespace assetgen {

namespace {

using icon::Kind;

// Like the other factories below, it copies its arguments and calls label.text() only when the
// painter runs. Unlike the pill() for the file pictures, it shows an icon unless told not to,
// takes the Kind before that flag, and accepts a Label instead of a word index.
Painter pill(Label label, Rgb face, Kind k, bool withIcon = true) {
  return [=](cairo_t* cr, int w, int h) {
    ButtonStyle s;
    s.label = label.text();
    s.face = face;
    s.hasIcon = withIcon;
    s.icon = k;
    pillButton(cr, w, h, s);
  };
}

// The pause menu's buttons: a slimmer pill inside the 62-high frame, so that the forfeit dialog,
// which opens over the menu, hides the one it lies on completely.
Painter pausePill(Label label, Rgb face, Kind k) {
  return [=](cairo_t* cr, int w, int h) {
    // Taken off both the top and the bottom: a 62 px frame holds a pill 46 px high that starts at
    // y = 8. The picture keeps its full size, so its position on screen does not change.
    constexpr int kMargin = 8;
    ButtonStyle s;
    s.label = label.text();
    s.face = face;
    s.hasIcon = true;
    s.icon = k;
    cairo_save(cr);
    // pillButton draws from the origin, so the margin is made by moving the origin down and
    // passing a reduced height.
    cairo_translate(cr, 0, kMargin);
    pillButton(cr, w, h - 2 * kMargin, s);
    cairo_restore(cr);
  };
}

// The icon stands above the caption, for buttons that are taller than a pill; the smaller text
// size leaves room for both.
Painter tallButton(Label label, Rgb face, Kind k) {
  return [=](cairo_t* cr, int w, int h) {
    ButtonStyle s;
    s.label = label.text();
    s.face = face;
    s.icon = k;
    s.iconAbove = true;
    s.textSize = 16;
    pillButton(cr, w, h, s);
  };
}

// Within this namespace an unqualified round() means this factory and not the maths function from
// <cmath>; rounding a number here needs std::round.
Painter round(Rgb face, Kind k, double scale = 0.5) {
  return [=](cairo_t* cr, int w, int h) { roundButton(cr, w, h, face, k, scale); };
}

// The Label can be a word index or a fixed string, which is how "+1" and "VS" below stay the same
// in each language.
Painter bannerOf(Label label, Rgb top, Rgb bottom, double size = 0) {
  return [=](cairo_t* cr, int w, int h) { banner(cr, w, h, label.text(), top, bottom, size); };
}

Painter captionOf(Label label, double size = 0, Rgb colour = pal::kWhite) {
  return [=](cairo_t* cr, int w, int h) { caption(cr, w, h, label.text(), size, colour); };
}

Painter info(Kind k, Rgb colour, Label line) {
  return [=](cairo_t* cr, int w, int h) { infoRow(cr, w, h, k, colour, line.text()); };
}

// Builds the star in layers: an optional shadow, a dark gold outline, the gradient face and a
// smaller pale star as a highlight. All sizes are fractions of r, so the same code serves small
// map stars and large result stars.
void goldStar(cairo_t* cr, double cx, double cy, double r, bool shadow = true) {
  if (shadow) softShadow(cr, [&](cairo_t* c) { star(c, cx, cy + r * 0.08, r, r * 0.5, 5); }, r * 0.12, 0, 0, 0.5);
  star(cr, cx, cy, r, r * 0.5, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColour(cr, rgb8(214, 134, 16));
  cairo_set_line_width(cr, std::max(1.5, r * 0.12));
  // The outline is stroked before the face is filled, and the path is kept for that fill. The face
  // then covers the inner half of the stroke: at r = 20 the stroke is 2.4 px wide and 1.2 px of it
  // shows, all of it outside the star's edge.
  cairo_stroke_preserve(cr);
  fillVertical(cr, cy - r, cy + r, rgb8(255, 236, 120), rgb8(255, 178, 30));
  // facet highlight on the upper-left arms
  star(cr, cx, cy, r * 0.62, r * 0.31, 5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_fill(cr);
}

// Same outline shape as goldStar, with an inner radius of half the outer one, so an empty and a
// full star of equal r line up. Here the stroke comes after the fill, so its whole width is
// visible.
void emptyStar(cairo_t* cr, double cx, double cy, double r, bool onDarkStrip = false) {
  star(cr, cx, cy, r, r * 0.5, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // On the level tile's dark strip a dark star would vanish: a pale outline on a lighter well.
  if (onDarkStrip) {
    // This branch draws the complete star and returns, so the darker colours below are never laid
    // over it.
    setColour(cr, rgb8(120, 140, 205), 0.45);
    cairo_fill_preserve(cr);
    setColour(cr, rgb8(190, 205, 250));
    cairo_set_line_width(cr, std::max(1.5, r * 0.1));
    cairo_stroke(cr);
    return;
  }
  setColour(cr, rgb8(10, 16, 38), 0.75);
  cairo_fill_preserve(cr);
  setColour(cr, rgb8(70, 90, 150));
  cairo_set_line_width(cr, std::max(1.5, r * 0.1));
  cairo_stroke(cr);
}

void darkPanel(cairo_t* cr, double x, double y, double w, double h, double r) {
  softShadow(cr, [&](cairo_t* c) { roundRect(c, x, y + 2, w, h, r); }, 4, 0, 0, 0.45);
  roundRect(cr, x, y, w, h, r);
  fillVertical(cr, y, y + h, rgb8(36, 52, 108), rgb8(24, 36, 80));
  // Inset by 0.75, half the stroke width, with the radius reduced to match, so the border ends
  // exactly at the panel's edge. The corner radius passed in therefore has to be larger than 0.75.
  roundRect(cr, x + 0.75, y + 0.75, w - 1.5, h - 1.5, r - 0.75);
  setColour(cr, rgb8(90, 114, 190), 0.7);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// d is the full diameter. The pale ring, 2 px wide at d / 2 - 1, covers the outermost 2 px of the
// disc and adds nothing to its size: at d = 48 the disc ends at 24 and the ring covers 22 to 24.
void bulbBadge(cairo_t* cr, double cx, double cy, double d) {
  circle(cr, cx, cy, d / 2);
  fillVertical(cr, cy - d / 2, cy + d / 2, rgb8(255, 222, 90), rgb8(255, 160, 30));
  circle(cr, cx, cy, d / 2 - 1);
  setColour(cr, rgb8(255, 245, 200), 0.7);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  icon::draw(cr, Kind::Bulb, cx, cy, d * 0.62, pal::kWhite);
}

}  // namespace

// Registers the pictures screen by screen. Those that differ only in caption, colour or icon use
// the factories above; a lambda is written out where the layout depends on the frame's size in its
// own way.
void addUiPainters(PainterMap& m) {
  // --- shared ---
  m["backbg.png"] = background;
  m["back.png"] = round(pal::kBlue, Kind::Back);
  m["close.png"] = round(pal::kRed, Kind::Close, 0.46);
  m["pop_back.png"] = [](cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    setColour(cr, rgb8(4, 7, 20));
    cairo_fill(cr);
  };
  m["window.png"] = [](cairo_t* cr, int w, int h) {
    // A light card; the 18 px borders hold the rounded corners and the lip, the centre stretches.
    roundRect(cr, 1, 2, w - 2, h - 3, 14);
    setColour(cr, rgb8(150, 164, 205));
    cairo_fill(cr);
    // The grey shape behind ends at h - 1 and this face at h - 4, which leaves a 3 px lip at the
    // bottom.
    roundRect(cr, 1, 1, w - 2, h - 5, 14);
    fillVertical(cr, 1, h - 4, rgb8(252, 253, 255), rgb8(234, 238, 250));
    roundRect(cr, 2, 2, w - 4, h - 7, 13);
    setColour(cr, rgb8(255, 255, 255), 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  };
  // The Kind has no default, so one is passed even though the last argument turns the icon off.
  m["ok.png"] = pill(kWordOk, pal::kGreen, Kind::Check, false);
  m["map_x.png"] = [](cairo_t* cr, int w, int h) {
    icon::draw(cr, Kind::Close, w / 2.0, h / 2.0, w * 0.9, rgb8(180, 195, 240));
  };
  m["text_easy.png"] = bannerOf(kWordEasy, rgb8(170, 255, 170), rgb8(40, 190, 80), 28);
  m["text_normal.png"] = bannerOf(kWordNormal, rgb8(170, 220, 255), rgb8(50, 130, 250), 28);
  m["text_hard.png"] = bannerOf(kWordHard, rgb8(255, 220, 150), rgb8(250, 130, 30), 28);
  m["text_master.png"] = bannerOf(kWordMaster, rgb8(255, 170, 190), rgb8(230, 40, 80), 28);
  m["text_addmap.png"] = bannerOf(kWordExtra, rgb8(240, 200, 255), rgb8(150, 80, 240), 28);
  m["sound_on.png"] = pausePill(kWordSoundOn, pal::kPurple, Kind::SoundOn);
  m["sound_off.png"] = pausePill(kWordSoundOff, pal::kGrey, Kind::SoundOff);
  m["shine.png"] = [](cairo_t* cr, int w, int h) { rays(cr, w, h, rgb8(255, 214, 90), 16); };
  m["button_get.png"] = pill(kWordGet, pal::kOrange, Kind::Check, false);
  m["addmap.png"] = [](cairo_t* cr, int w, int h) {
    // The 150 px board is centred across the frame and drawn first. It ends at y = 168, so in a
    // frame lower than 210 px the ribbon, which starts at h - 42, lies over its bottom edge.
    flowBoardPicture(cr, (w - 150) / 2.0, 18, 150);
    // ribbon
    roundRect(cr, w / 2.0 - 62, h - 42, 124, 34, 17);
    fillVertical(cr, h - 42, h - 8, rgb8(190, 120, 255), rgb8(130, 60, 230));
    TextStyle st;
    st.size = 19;
    st.shadow = 1;
    // The ribbon is 124 px wide, so this leaves 4 px free at both ends.
    st.maxWidth = 116;
    text(cr, say(kWordExtraMap), w / 2.0, h - 25, st);
  };
  m["openaddmap.png"] = bannerOf(kWordNewExtraMap, rgb8(255, 245, 190), rgb8(255, 190, 40), 30);
  m["loading.png"] = [](cairo_t* cr, int w, int h) {
    // Eight dots; the sprite turns in 45-degree steps, so the dots land on themselves.
    double cx = w / 2.0, cy = h / 2.0, r = w * 0.36;
    for (int i = 0; i < 8; ++i) {
      double a = i * M_PI / 4 - M_PI / 2;
      // Size and brightness fall together from dot to dot, clockwise from the top. The first has a
      // radius of 0.11 w and full alpha, the last 0.0575 w and about 0.34. The largest reaches
      // 0.36 w + 0.11 w = 0.47 w from the centre and so stays inside the frame.
      circle(cr, cx + r * std::cos(a), cy + r * std::sin(a), w * (0.05 + 0.06 * (8 - i) / 8.0));
      cairo_set_source_rgba(cr, 1, 1, 1, 0.25 + 0.75 * (8 - i) / 8.0);
      cairo_fill(cr);
    }
  };

  // --- level map ---
  m["top.png"] = [](cairo_t* cr, int w, int h) {
    softShadow(cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h - 10); }, 6, 0, 2, 0.6);
    // The bar stops 10 px above the bottom of the frame to leave room for its shadow. The light
    // line below covers the bar's last 2 px, h - 12 to h - 10.
    cairo_rectangle(cr, 0, 0, w, h - 10);
    fillVertical(cr, 0, h - 10, rgb8(30, 44, 96), rgb8(22, 33, 74));
    cairo_rectangle(cr, 0, h - 12, w, 2);
    setColour(cr, rgb8(90, 120, 220), 0.8);
    cairo_fill(cr);
  };
  m["top_star.png"] = [](cairo_t* cr, int w, int h) { goldStar(cr, w / 2.0, h / 2.0 + 1, w * 0.44); };
  m["map.png"] = [](cairo_t* cr, int w, int h) {
    // A level tile: the number sits in the middle, the stars in the darker strip at the bottom.
    softShadow(cr, [&](cairo_t* c) { roundRect(c, 3, 4, w - 6, h - 6, 14); }, 3, 0, 0, 0.55);
    // The tile's dark base ends at h - 2 and the face drawn over it at h - 6, so 4 px of the base
    // show as a lip.
    roundRect(cr, 3, 5, w - 6, h - 7, 14);
    setColour(cr, rgb8(18, 30, 70));
    cairo_fill(cr);
    roundRect(cr, 3, 2, w - 6, h - 8, 14);
    fillVertical(cr, 2, h - 6, rgb8(66, 98, 196), rgb8(40, 64, 150));
    // The star strip is a plain rectangle from h - 31 to h - 4, and the face ends at h - 6.
    // Clipping to the face cuts off the extra 2 px and rounds the strip's lower corners; the
    // restore lifts the clip again before the outline is drawn.
    cairo_save(cr);
    roundRect(cr, 3, 2, w - 6, h - 8, 14);
    cairo_clip(cr);
    // The star strip stays below the number: its top edge sits under a three-digit label.
    cairo_rectangle(cr, 0, h - 31, w, 27);
    setColour(cr, rgb8(20, 32, 80), 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
    roundRect(cr, 3.75, 2.75, w - 7.5, h - 9.5, 13.25);
    setColour(cr, rgb8(140, 170, 255), 0.55);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  };
  m["lock.png"] = [](cairo_t* cr, int w, int h) {
    // A shade over the tile's face, so open levels stand out, and the padlock in the middle.
    roundRect(cr, 3, 2, w - 6, h - 8, 14);
    // The shade has the same rectangle and radius as the face in map.png, so it covers the face
    // and leaves the lip bright. If the tile's shape changes, this has to change with it.
    setColour(cr, rgb8(8, 14, 36), 0.5);
    cairo_fill(cr);
    cairo_save(cr);
    // Moves the origin so that a padlock of 36 x 42 px lies centred on the face, whose lower edge
    // is at h - 6. For an 80 x 80 tile the origin goes to (22, 17).
    cairo_translate(cr, (w - 36) / 2.0, (h - 6 - 42) / 2.0 + 1);
    softShadow(cr, [&](cairo_t* c) { roundRect(c, 4, 18, 28, 22, 6); }, 2, 0, 1, 0.5);
    // The shackle and body have the shape of menu_lock.png at 36 x 42, where w - 8 = 28 and h - 20
    // = 22. Only the colours and the keyhole, 2 px higher here, differ.
    cairo_arc(cr, 18, 17, 10, M_PI, 2 * M_PI);
    cairo_move_to(cr, 28, 17);
    cairo_line_to(cr, 28, 22);
    cairo_move_to(cr, 8, 22);
    cairo_line_to(cr, 8, 17);
    setColour(cr, rgb8(175, 188, 220));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    roundRect(cr, 4, 18, 28, 22, 6);
    fillVertical(cr, 18, 40, rgb8(200, 210, 235), rgb8(130, 145, 185));
    circle(cr, 18, 27, 3.5);
    setColour(cr, rgb8(60, 72, 110));
    cairo_fill(cr);
    cairo_rectangle(cr, 16.5, 27, 3, 7);
    cairo_fill(cr);
    cairo_restore(cr);
  };
  m["lock_addmap.png"] = [](cairo_t* cr, int w, int h) {
    // A purple rim around the tile and a "+" badge: an extra map waiting to be earned.
    roundRect(cr, 4.5, 3.5, w - 9, h - 11, 12.5);
    // A 3 px stroke on a path inset by 4.5 and 3.5 reaches out to 3 and 2, and its radius of 12.5
    // grows to 14 at the outer edge, so the rim lies exactly on the edge of the face in map.png.
    setColour(cr, rgb8(190, 120, 255), 0.95);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    double bx = w - 13, by = 13;
    circle(cr, bx, by, 10);
    fillVertical(cr, by - 10, by + 10, rgb8(210, 150, 255), rgb8(140, 70, 235));
    icon::draw(cr, Kind::Plus, bx, by, 14, pal::kWhite);
  };
  // Stars a little inside their 20 px frames, so a three-digit number above them keeps clear.
  m["map_star0.png"] = [](cairo_t* cr, int w, int h) { emptyStar(cr, w / 2.0, h / 2.0 + 1, w * 0.4, true); };
  // Drawn without a shadow, and with the same centre and radius as the empty star above, so one
  // can replace the other without a jump.
  m["map_star1.png"] = [](cairo_t* cr, int w, int h) { goldStar(cr, w / 2.0, h / 2.0 + 1, w * 0.4, false); };
  m["spot0.png"] = [](cairo_t* cr, int w, int h) {
    circle(cr, w / 2.0, h / 2.0, w / 2.0);
    cairo_set_source_rgba(cr, 0.6, 0.7, 1.0, 0.45);
    cairo_fill(cr);
  };
  m["spot1.png"] = [](cairo_t* cr, int w, int h) {
    circle(cr, w / 2.0, h / 2.0, w / 2.0);
    setColour(cr, rgb8(255, 214, 90));
    cairo_fill(cr);
  };
  m["openaddmap_text.png"] = [](cairo_t* cr, int w, int h) {
    TextStyle st;
    st.size = 26;
    st.colour = pal::kInk;
    st.maxWidth = w - 10;
    text(cr, say(kWordHowToOpenExtra), w / 2.0, h / 2.0, st);
  };
  m["openaddmap00.png"] = info(Kind::Star, pal::kGold, kWordExtraByStars);
  m["openaddmap01.png"] = info(Kind::Calendar, pal::kPurple, kWordExtraByDays);

  // --- game screen panel and top menu ---
  m["infobox.png"] = [](cairo_t* cr, int w, int h) { darkPanel(cr, 2, 2, w - 4, h - 6, (h - 6) / 2.0); };
  m["move.png"] = captionOf(kWordMoves, 16, rgb8(200, 212, 245));
  m["best.png"] = captionOf(kWordBest, 16, rgb8(255, 214, 90));
  m["pause.png"] = round(pal::kBlue, Kind::Pause, 0.46);
  m["game_retry.png"] = round(pal::kTeal, Kind::Retry, 0.55);
  m["item.png"] = [](cairo_t* cr, int w, int h) {
    // Drawn smaller and towards the upper right of its frame: the item label sits just off the
    // frame's lower-left corner, and "05:00" must not run into the button.
    constexpr int kSide = 70;
    cairo_save(cr);
    // Moves the button against the right edge while it stays at the top: in a 90 px wide frame it
    // starts at x = 20.
    cairo_translate(cr, w - kSide, 0);
    // The height is capped at the frame's own, so the button does not run out at the bottom of a
    // frame lower than 70 px.
    roundButton(cr, kSide, std::min(h, kSide), pal::kOrange, Kind::Bulb, 0.6);
    cairo_restore(cr);
  };

  // --- pause, result, clear ---
  m["menu.png"] = pausePill(kWordMenu, pal::kBlue, Kind::Home);
  m["retry.png"] = pausePill(kWordRestart, pal::kTeal, Kind::Retry);
  m["continue.png"] = pausePill(kWordContinue, pal::kGreen, Kind::Play);
  // These three are separate pictures from menu.png and retry.png above, although two of them
  // share word, colour and icon with those: tall buttons here, slim pills there.
  m["button_menu.png"] = tallButton(kWordMenu, pal::kBlue, Kind::Home);
  m["button_retry.png"] = tallButton(kWordRestart, pal::kTeal, Kind::Retry);
  m["button_next.png"] = tallButton(kWordNext, pal::kGreen, Kind::Next);
  m["clear.png"] = [](cairo_t* cr, int w, int h) {
    // The glow goes first so that it lies behind the letters. win.png below repeats the same shape
    // and colours, so the two look alike only as long as both are changed together.
    glow(cr, [&](cairo_t* c) { roundRect(c, 40, 25, w - 80, h - 50, 25); }, 18, rgb8(255, 200, 60), 0.35);
    banner(cr, w, h, say(kWordCleared), rgb8(255, 250, 200), rgb8(255, 170, 20), 64);
  };
  m["star00.png"] = [](cairo_t* cr, int w, int h) { emptyStar(cr, w / 2.0, h / 2.0 + 3, h * 0.48); };
  m["star01.png"] = [](cairo_t* cr, int w, int h) { goldStar(cr, w / 2.0, h / 2.0 + 4, h * 0.46); };
  m["yes.png"] = pill(kWordYes, pal::kGreen, Kind::Check, false);
  m["no_btn.png"] = pill(kWordNo, pal::kRed, Kind::Close, false);
  m["open_hard.png"] = bannerOf(kWordHardUnlocked, rgb8(255, 220, 150), rgb8(250, 130, 30), 30);
  m["open_master.png"] = bannerOf(kWordMasterUnlocked, rgb8(255, 170, 190), rgb8(230, 40, 80), 30);

  // --- game dialogs ---
  m["getitem_text.png"] = [](cairo_t* cr, int w, int h) {
    TextStyle st;
    st.size = 30;
    st.colour = pal::kInk;
    st.maxWidth = w - 10;
    text(cr, say(kWordFreeHints), w / 2.0, h / 2.0, st);
  };
  m["getitem.png"] = [](cairo_t* cr, int w, int h) {
    // i - 2 runs from -2 to 2, which centres the row on the frame. With a step of 54 and a
    // diameter of 48 the gaps are 6 px and the whole row is 4 * 54 + 48 = 264 px wide, from y = 24
    // to 72.
    for (int i = 0; i < 5; ++i) bulbBadge(cr, w / 2.0 + (i - 2) * 54, 48, 48);
    TextStyle st;
    st.size = 19;
    st.bold = false;
    st.colour = pal::kInk;
    st.wrapWidth = w - 20;
    // The text is centred on y = 120, so only twice the space below that line can be used before
    // it leaves the frame. With h = 160 that is 2 * 40 - 4 = 76 px, from 82 to 158, which also
    // stays below the badges.
    st.maxHeight = 2 * (h - 120) - 4;
    text(cr, say(kWordVisitOurPage), w / 2.0, 120, st);
  };
  m["getfree_text.png"] = [](cairo_t* cr, int w, int h) {
    TextStyle st;
    st.size = 28;
    st.colour = pal::kInk;
    st.maxWidth = w - 10;
    text(cr, say(kWordHowToGetHints), w / 2.0, h / 2.0, st);
  };
  m["getfree00.png"] = info(Kind::Retry, pal::kTeal, kWordHintRefill);
  m["getfree01.png"] = info(Kind::Calendar, pal::kPurple, kWordHintDaily);
  m["getfree02.png"] = info(Kind::Bulb, pal::kOrange, kWordHintMax);

  // --- versus ---
  for (int n = 1; n <= 3; ++n) {
    const Rgb tops[3] = {rgb8(200, 255, 200), rgb8(255, 240, 170), rgb8(255, 190, 190)};
    const Rgb bottoms[3] = {rgb8(40, 200, 90), rgb8(255, 170, 20), rgb8(240, 60, 60)};
    // The arrays count from 0 and n from 1. t and b are copied into the painter, because the
    // arrays end with each pass of the loop. The glow takes the bottom colour, so each number
    // shines in its own shade: green for 1, amber for 2, red for 3.
    Rgb t = tops[n - 1], b = bottoms[n - 1];
    m["count" + std::to_string(n) + ".png"] = [n, t, b](cairo_t* cr, int w, int h) {
      glow(cr, [&](cairo_t* c) { circle(c, w / 2.0, h / 2.0, w * 0.38); }, 16, b, 0.45);
      banner(cr, w, h, std::to_string(n), t, b, 170);
    };
  }
  m["win.png"] = [](cairo_t* cr, int w, int h) {
    glow(cr, [&](cairo_t* c) { roundRect(c, 40, 25, w - 80, h - 50, 25); }, 18, rgb8(255, 200, 60), 0.35);
    banner(cr, w, h, say(kWordYouWin), rgb8(255, 250, 200), rgb8(255, 170, 20), 64);
  };
  m["lose.png"] = bannerOf(kWordYouLose, rgb8(220, 230, 255), rgb8(110, 130, 190), 64);
  m["multi_shine.png"] = [](cairo_t* cr, int w, int h) { rays(cr, w, h, rgb8(255, 214, 90), 12); };
  m["multi_item.png"] = [](cairo_t* cr, int w, int h) { flowBoardPicture(cr, 14, 10, w - 28); };
  m["multi_plus1.png"] = bannerOf("+1", rgb8(255, 250, 200), rgb8(255, 170, 20), 36);
  m["text_open-addmap.png"] = bannerOf(kWordExtraMapOpened, rgb8(240, 210, 255), rgb8(160, 90, 245), 28);
  m["vs.png"] = bannerOf("VS", rgb8(255, 220, 150), rgb8(240, 70, 40), 34);

  // --- title dialogs ---
  m["review.png"] = pill(kWordRateGame, rgb8(236, 150, 20), Kind::Review);
  m["facebook.png"] = pill(kWordOurPage, rgb8(66, 103, 178), Kind::Social);
  m["end_yes.png"] = pill(kWordQuit, pal::kRed, Kind::Close, false);
  m["end_more.png"] = pill(kWordMoreGames, pal::kPurple, Kind::More, false);
  m["end_no.png"] = pill(kWordStay, pal::kGreen, Kind::Check, false);
  m["text_unlock-hard.png"] = [](cairo_t* cr, int w, int h) {
    TextStyle st;
    st.size = 24;
    st.colour = pal::kInk;
    st.maxWidth = w - 10;
    text(cr, say(kWordStarsOpenHard), w / 2.0, h / 2.0, st);
  };
  m["text_unlock-master.png"] = [](cairo_t* cr, int w, int h) {
    TextStyle st;
    st.size = 24;
    st.colour = pal::kInk;
    st.maxWidth = w - 10;
    text(cr, say(kWordStarsOpenMaster), w / 2.0, h / 2.0, st);
  };
  m["pop_x.png"] = [](cairo_t* cr, int w, int h) {
    icon::draw(cr, Kind::Close, w / 2.0, h / 2.0, w * 0.85, pal::kInk);
  };
  m["pop_star.png"] = [](cairo_t* cr, int w, int h) { goldStar(cr, w / 2.0, h / 2.0 + 1, h * 0.46); };
  m["star50.png"] = [](cairo_t* cr, int w, int h) {
    banner(cr, w, h, "50", rgb8(255, 240, 170), rgb8(255, 160, 20), 40);
  };
  m["star100.png"] = [](cairo_t* cr, int w, int h) {
    banner(cr, w, h, "100", rgb8(255, 240, 170), rgb8(255, 160, 20), 40);
  };

  // --- attendance ---
  m["everyday.png"] = [](cairo_t* cr, int w, int h) {
    // a ribbon banner
    double y = 8, rh = h - 18;
    // The two tails of the ribbon, each with a notch 12 px deep at its outer end. They sit 6 px
    // lower than the middle piece, so they seem to hang behind it.
    cairo_move_to(cr, 4, y + 6);
    cairo_line_to(cr, 40, y + 6);
    cairo_line_to(cr, 40, y + rh + 6);
    cairo_line_to(cr, 4, y + rh + 6);
    cairo_line_to(cr, 16, y + rh / 2 + 6);
    cairo_close_path(cr);
    cairo_move_to(cr, w - 4, y + 6);
    cairo_line_to(cr, w - 40, y + 6);
    cairo_line_to(cr, w - 40, y + rh + 6);
    cairo_line_to(cr, w - 4, y + rh + 6);
    cairo_line_to(cr, w - 16, y + rh / 2 + 6);
    cairo_close_path(cr);
    setColour(cr, rgb8(170, 40, 70));
    // Both tails are closed subpaths of one path, so a single fill paints them in the same colour.
    cairo_fill(cr);
    softShadow(cr, [&](cairo_t* c) { roundRect(c, 26, y, w - 52, rh, 10); }, 4, 0, 2, 0.5);
    // Painted over the tails: it starts at x = 26 while they reach in to 40, so it hides their
    // inner 14 px and no seam shows.
    roundRect(cr, 26, y, w - 52, rh, 10);
    fillVertical(cr, y, y + rh, rgb8(255, 100, 120), rgb8(220, 50, 80));
    banner(cr, w, h - 8, say(kWordDailyReward), rgb8(255, 255, 255), rgb8(255, 230, 200), 34);
  };
  m["attenditem.png"] = [](cairo_t* cr, int w, int h) {
    // The radius of 0.36 w is half the badge's diameter of 0.72 w, so the glow starts from the
    // badge's own edge. Changing one of the two means changing the other.
    glow(cr, [&](cairo_t* c) { circle(c, w / 2.0, h / 2.0, w * 0.36); }, 12, rgb8(255, 200, 60), 0.6);
    bulbBadge(cr, w / 2.0, h / 2.0, w * 0.72);
  };
  // Uses a translated word, unlike multi_plus1.png, which shows a fixed "+1" in the same colours.
  m["plusone.png"] = bannerOf(kWordPlusOneHint, rgb8(255, 250, 200), rgb8(255, 170, 20), 34);
}

}  // namespace assetgen
