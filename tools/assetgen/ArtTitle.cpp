// The title screen: logo in three languages, main and bottom menus, and the online panel.
#include <cmath>
#include <string>

#include "bridge/PictureWords.h"
#include "tools/assetgen/Art.h"
#include "assetnames/AssetNames.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Icons.h"
#include "tools/assetgen/Widgets.h"

namespace assetgen {

namespace {

using icon::Kind;
using tessalin::assets::kFlowColours;

// k indexes the colour table directly and has to be a valid colour index; the lists in this file
// use values from 0 to 8.
Rgb flow(int k) { return rgb8(kFlowColours[k].r, kFlowColours[k].g, kFlowColours[k].b); }

// The logo: the name in flow colours over a pipe that joins two dots.
void logo(cairo_t* cr, int w, int h, const std::string& name, Script script, const std::string& sub) {
  // a soft light behind the name
  cairo_save(cr);
  // This is the centre of the name: the space above the bottom 50 px, halved, plus 6. The letters
  // use the same formula for cy further down, so the two have to change together or the light
  // slips away from the name.
  cairo_translate(cr, w / 2.0, (h - 50) / 2.0 + 6);
  cairo_scale(cr, 1.0, 0.37);  // stays inside the frame, so no edge shows
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, w * 0.5);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.45, 0.6, 1.0, 0.35);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.45, 0.6, 1.0, 0.0);
  circle(cr, 0, 0, w * 0.5);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
  // pipe across the bottom
  double py = h - 30;
  softShadow(cr, [&](cairo_t* c) {
    cairo_move_to(c, 40, py);
    cairo_line_to(c, w - 40, py);
    cairo_set_line_width(c, 14);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(c);
    cairo_new_path(c);
    // Reaches 7 px past both ends of the coloured bar, as far as the round caps of a 14 px line
    // would. The end dots, 17 px in radius, cover the difference.
    cairo_rectangle(c, 33, py - 7, w - 66, 14);
  }, 4, 0, 3, 0.5);
  // The gradient has the same start and end as the bar, so the first and last colours land exactly
  // at its ends, under the dots.
  cairo_pattern_t* p = cairo_pattern_create_linear(40, 0, w - 40, 0);
  // The order from left to right along the pipe. The same list appears again as colours[] for the
  // letters, so a change here belongs there too if name and pipe are to keep the same sequence.
  const int order[] = {0, 4, 2, 3, 8, 1, 7, 5};
  for (int i = 0; i < 8; ++i) {
    Rgb c = flow(order[i]);
    // Dividing by 7.0 spreads eight stops evenly from 0 to 1. An integer division would put the
    // first seven of them at 0.
    cairo_pattern_add_color_stop_rgb(p, i / 7.0, c.r, c.g, c.b);
  }
  cairo_rectangle(cr, 40, py - 7, w - 80, 14);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  for (int e = 0; e < 2; ++e) {
    double x = e == 0 ? 40 : w - 40;
    // The left dot takes the first colour of the pipe and the right dot the last, so each dot
    // blends with the end it covers.
    Rgb c = flow(order[e == 0 ? 0 : 7]);
    circle(cr, x, py, 17);
    fillVertical(cr, py - 17, py + 17, lighten(c, 0.3), c);
    circle(cr, x - 5, py - 6, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
    cairo_fill(cr);
  }
  // The Latin logo passes an empty caption and gets neither the pill nor the text; the Korean and
  // Japanese logos show the Latin name here.
  if (!sub.empty()) {
    TextStyle st;
    st.size = 15;
    st.colour = rgb8(200, 212, 245);
    st.letterSpacing = 3;
    st.shadow = 1;
    st.maxWidth = w - 120;
    // a dark pill behind the small caption on the pipe
    double tw, th;
    measure(sub, st, &tw, &th);
    // Caps the measured width at the same limit as maxWidth, so the pill cannot grow past it. At w
    // = 400 the cap is 280 and the pill, with 12 px more on each side, is at most 304 wide.
    tw = std::min(tw, w - 120.0);
    roundRect(cr, w / 2.0 - tw / 2 - 12, py - 12, tw + 24, 24, 12);
    setColour(cr, rgb8(12, 19, 44));
    cairo_fill(cr);
    text(cr, sub, w / 2.0, py, st);
  }
  // the name, each letter (or syllable) in its own colour
  TextStyle st;
  st.script = script;
  st.display = script == Script::Latin;
  st.size = script == Script::Latin ? 70 : 76;
  st.outline = 5;
  st.outlineColour = rgb8(12, 19, 44);
  st.shadow = 5;
  st.shadowAlpha = 0.5;
  st.gradient = true;
  // split into characters (UTF-8 aware)
  std::vector<std::string> chars;
  for (size_t i = 0; i < name.size();) {
    // Has to be unsigned: where plain char is signed, a lead byte such as 0xED is negative, would
    // pass the test for below 0x80 and cut the character into single bytes.
    unsigned char c = name[i];
    // The lead byte of a UTF-8 sequence tells its length. A Korean syllable or a kana starts with
    // a byte from 0xE0 to 0xEF and takes 3 bytes, so the 9 bytes of the Korean name become 3
    // pieces. The name has to be valid UTF-8, because the bytes that follow are not checked.
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    chars.push_back(name.substr(i, n));
    i += n;
  }
  std::vector<double> widths;
  double total = 0;
  for (auto& ch : chars) {
    double cw, chh;
    measure(ch, st, &cw, &chh);
    // Adjusts the spacing: Latin letters move 2 px closer together, syllables and kana 2 px apart.
    // It goes into both the stored width and the total, so the row stays centred.
    cw += script == Script::Latin ? -2 : 2;
    widths.push_back(cw);
    total += cw;
  }
  // Shrinks a name that is too wide but never enlarges one. With w = 400 and a total of 475 the
  // scale is 380 / 475 = 0.8, which takes size 70 to 56 and the outline from 5 to 4. The widths
  // were measured at full size, so this comes after the measuring loop and each width is scaled
  // again where it is used.
  double scale = std::min(1.0, (w - 20) / total);
  st.size *= scale;
  st.outline *= scale;
  double x = w / 2.0 - total * scale / 2;
  double cy = (h - 50) / 2.0 + 6;
  const int colours[] = {0, 4, 2, 3, 8, 1, 7, 5};
  for (size_t i = 0; i < chars.size(); ++i) {
    Rgb c = flow(colours[i % 8]);
    st.colour = lighten(c, 0.45);
    st.colourBottom = c;
    double cw = widths[i] * scale;
    // Each piece is placed by its own centre, and x then moves on by the full width. Odd and even
    // pieces sit 3 px below and above the line, which makes the name bounce.
    text(cr, chars[i], x + cw / 2, cy + ((i % 2) ? 3 : -3), st);
    x += cw;
  }
}

// One main menu button. The label is a word index for say(), while sub is a Label because some
// captions are fixed size ranges and others are translated words.
struct Level {
  int label;
  Label sub;
  Rgb face;
};

void levelButton(cairo_t* cr, int w, int h, const Level& l) {
  buttonBody(cr, 2, 1, w - 4, h - 4, 20, l.face);
  // The height of the button's face without the lip along its bottom, which is 8 % of the body but
  // at least 3 px. Both captions are placed as fractions of this height: with h = 84 the face is
  // 80 - 6.4 = 73.6, and the centres fall at about 30.4 and 57.7.
  double faceH = h - 4 - std::max(3.0, (h - 4) * 0.08);
  TextStyle st;
  st.size = 27;
  st.display = true;
  st.shadow = 2;
  st.shadowAlpha = 0.3;
  st.maxWidth = w - 28;
  st.maxHeight = faceH * 0.56;
  text(cr, say(l.label), w / 2.0, 1 + faceH * 0.4, st);
  TextStyle sub;
  sub.size = 14;
  sub.colour = lighten(l.face, 0.75);
  sub.maxWidth = w - 28;
  sub.maxHeight = faceH * 0.36;
  text(cr, l.sub.text(), w / 2.0, 1 + faceH * 0.77, sub);
}

void bottomButton(cairo_t* cr, int w, int h, Kind k, int label, Rgb tint) {
  roundRect(cr, 3, 2, w - 6, h - 4, 12);
  setColour(cr, rgb8(40, 58, 118), 0.9);
  cairo_fill(cr);
  // Inset by half the stroke width, with the radius reduced by the same 0.75, so the outline's
  // outer edge lies exactly on the edge of the body.
  roundRect(cr, 3.75, 2.75, w - 7.5, h - 5.5, 11.25);
  setColour(cr, rgb8(100, 126, 210), 0.55);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The icon is placed from the top edge and the label from the bottom, so a change in the frame's
  // height only changes the gap between them.
  icon::draw(cr, k, w / 2.0, 18, 24, tint);
  TextStyle st;
  st.size = 11;
  st.colour = rgb8(210, 220, 250);
  st.maxWidth = w - 10;
  st.maxHeight = 16;
  text(cr, say(label), w / 2.0, h - 11, st);
}

// Takes a finished string instead of a word index, because the Korean and Japanese variants read
// their text from a fixed language row and not from say(). The script has to suit that text.
void slideButton(cairo_t* cr, int w, int h, const std::string& label, Kind k, Rgb face, Script s) {
  ButtonStyle style;
  style.label = label;
  style.face = face;
  style.hasIcon = true;
  style.icon = k;
  style.script = s;
  style.textSize = 24;
  pillButton(cr, w, h, style);
}

}  // namespace

void addTitlePainters(PainterMap& m) {
  m["title.png"] = [](cairo_t* cr, int w, int h) { logo(cr, w, h, "TESSALIN", Script::Latin, ""); };
  m["title_k.png"] = [](cairo_t* cr, int w, int h) {
    logo(cr, w, h, "테살린", Script::Korean, "TESSALIN");
  };
  m["title_j.png"] = [](cairo_t* cr, int w, int h) {
    logo(cr, w, h, "テサリン", Script::Japanese, "TESSALIN");
  };
  m["bar.png"] = [](cairo_t* cr, int w, int h) {
    softShadow(cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 8, w, h); }, 6, 0, -2, 0.6);
    // The top 8 px of the frame stay empty for the shadow, so the bar itself is h - 8 high and its
    // light edge lies at y = 8.
    cairo_rectangle(cr, 0, 8, w, h - 8);
    fillVertical(cr, 8, h, rgb8(28, 42, 92), rgb8(16, 25, 58));
    cairo_rectangle(cr, 0, 8, w, 2);
    setColour(cr, rgb8(90, 120, 220), 0.8);
    cairo_fill(cr);
  };
  const Level levels[] = {
      {kWordEasy, "5x5 - 7x7", rgb8(46, 190, 90)},
      {kWordNormal, "8x8 - 10x10", rgb8(52, 130, 246)},
      {kWordHard, "11x11 - 12x12", rgb8(245, 130, 30)},
      {kWordMaster, "13x13 - 14x14", rgb8(230, 50, 80)},
      {kWordExtra, kWordEarnedWithStars, rgb8(150, 82, 240)},
      {kWordOnline, kWordOneOnOne, rgb8(20, 170, 180)},
  };
  // Runs parallel to levels: the same index pairs a name with its button. Adding or moving an
  // entry means changing both arrays and, for a new one, the loop's count.
  const char* names[] = {"menu_easy.png", "menu_normal.png", "menu_hard.png",
                         "menu_master.png", "menu_add.png",   "menu_multi.png"};
  for (int i = 0; i < 6; ++i) {
    // The painter captures this copy, because the levels array is local and is gone by the time
    // the painter runs.
    Level l = levels[i];
    m[names[i]] = [l](cairo_t* cr, int w, int h) { levelButton(cr, w, h, l); };
  }
  // A helper that returns painters; the inner lambda copies label, face and icon, so it does not
  // depend on the helper afterwards.
  auto small = [](int label, Rgb face, Kind k) {
    return [=](cairo_t* cr, int w, int h) {
      ButtonStyle s;
      s.label = say(label);
      s.face = face;
      s.icon = k;
      s.iconAbove = true;
      s.textSize = 14;
      pillButton(cr, w, h, s);
    };
  };
  m["menu_achieve.png"] = small(kWordAchievements, rgb8(60, 78, 150), Kind::Trophy);
  m["menu_more.png"] = small(kWordMoreGames, rgb8(60, 78, 150), Kind::More);
  m["menu_leader.png"] = small(kWordLeaderboards, rgb8(60, 78, 150), Kind::Podium);
  m["menu_lock.png"] = [](cairo_t* cr, int w, int h) {
    softShadow(cr, [&](cairo_t* c) { roundRect(c, 4, 18, w - 8, h - 20, 6); }, 2, 0, 1, 0.5);
    // From pi to 2 pi is the upper half of the circle when y grows downwards, so the arc runs from
    // the left leg over the top to the right one. Each leg is then added as a separate line down
    // to y = 22.
    cairo_arc(cr, w / 2.0, 17, 10, M_PI, 2 * M_PI);
    cairo_move_to(cr, w / 2.0 + 10, 17);
    cairo_line_to(cr, w / 2.0 + 10, 22);
    cairo_move_to(cr, w / 2.0 - 10, 22);
    cairo_line_to(cr, w / 2.0 - 10, 17);
    setColour(cr, rgb8(250, 220, 140));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // Drawn after the shackle, so the body, whose top is at y = 18, hides the lower ends of the
    // legs.
    roundRect(cr, 4, 18, w - 8, h - 20, 6);
    fillVertical(cr, 18, h - 2, rgb8(255, 220, 100), rgb8(230, 150, 20));
    circle(cr, w / 2.0, 29, 3.5);
    setColour(cr, rgb8(120, 70, 10));
    cairo_fill(cr);
    cairo_rectangle(cr, w / 2.0 - 1.5, 29, 3, 7);
    cairo_fill(cr);
  };
  m["option.png"] = [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, pal::kBlue, Kind::Gear, 0.55); };
  m["bottommore.png"] = [](cairo_t* cr, int w, int h) {
    bottomButton(cr, w, h, Kind::More, kWordMoreGames, rgb8(255, 214, 90));
  };
  m["bottom_share.png"] = [](cairo_t* cr, int w, int h) {
    bottomButton(cr, w, h, Kind::Share, kWordShare, rgb8(120, 220, 255));
  };
  m["bottomyoutube.png"] = [](cairo_t* cr, int w, int h) {
    bottomButton(cr, w, h, Kind::Video, kWordVideo, pal::kWhite);
  };
  m["bottom_face.png"] = [](cairo_t* cr, int w, int h) {
    bottomButton(cr, w, h, Kind::Social, kWordOurPage, pal::kWhite);
  };
  m["bottom_control.png"] = [](cairo_t* cr, int w, int h) {
    bottomButton(cr, w, h, Kind::Friends, kWordOnline, rgb8(120, 240, 200));
  };
  m["slide.png"] = [](cairo_t* cr, int w, int h) {
    softShadow(cr, [&](cairo_t* c) { roundRect(c, 8, 4, w + 30, h - 8, 26); }, 8, -2, 0, 0.6);
    // The shape is 30 px wider than the frame and starts at x = 8, so its right corners lie
    // outside and are cut off: only the left side is rounded and the panel seems to go on past the
    // right edge.
    roundRect(cr, 8, 4, w + 30, h - 8, 26);
    fillVertical(cr, 4, h - 4, rgb8(30, 46, 100), rgb8(16, 25, 58));
    roundRect(cr, 9, 5, w + 30, h - 10, 25);
    setColour(cr, rgb8(100, 126, 210), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // emblem at the top: two dots joined by a pipe, with the swords of a duel
    double cx = w / 2.0 + 4, cy = 70;
    circle(cr, cx, cy, 40);
    fillVertical(cr, cy - 40, cy + 40, rgb8(40, 200, 210), rgb8(20, 130, 170));
    icon::draw(cr, Kind::Swords, cx, cy, 52, pal::kWhite);
  };
  // The panel's buttons: in the paint language, and the Korean and Japanese variants the title
  // picks by name, drawn from the same words.
  struct Variant {
    const char* suffix;
    // A row of kPictureWords, or -1 for the paint language, which goes through say().
    int language;
    Script script;
  };
  const Variant variants[3] = {{"", -1, Script::Auto},
                               {"_k", kLangKorean, Script::Korean},
                               {"_j", kLangJapanese, Script::Japanese}};
  for (const Variant& v : variants) {
    // Capturing by reference is enough here, since add is called only within this pass of the
    // loop. Five calls for three variants make 15 pictures, such as slide_multi.png,
    // slide_multi_k.png and slide_multi_j.png.
    auto add = [&](const char* base, int word, Kind k, Rgb face) {
      // This one has to capture by value: it outlives add, v and the variants array. Copying v,
      // which is a reference, copies the Variant it refers to, so language and script stay valid.
      m[std::string(base) + v.suffix + ".png"] = [=](cairo_t* cr, int w, int h) {
        std::string label = v.language < 0 ? say(word) : kPictureWords[v.language][word];
        slideButton(cr, w, h, label, k, face, v.script);
      };
    };
    add("slide_multi", kWordOnlineMatch, Kind::Swords, rgb8(20, 170, 180));
    add("slide_achieve", kWordAchievements, Kind::Trophy, rgb8(245, 160, 30));
    add("slide_leader", kWordLeaderboards, Kind::Podium, rgb8(52, 130, 246));
    add("slide_friend", kWordPlayFriend, Kind::Friends, rgb8(46, 180, 90));
    add("slide_invite", kWordInvitations, Kind::Invite, rgb8(150, 82, 240));
  }
  // The two sign-in pictures are made once, in the paint language, and have no _k or _j variants.
  m["slide_signin.png"] = [](cairo_t* cr, int w, int h) {
    slideButton(cr, w, h, say(kWordSignIn), Kind::SignIn, rgb8(70, 86, 140), Script::Auto);
  };
  m["slide_signout.png"] = [](cairo_t* cr, int w, int h) {
    slideButton(cr, w, h, say(kWordSignOut), Kind::SignOut, rgb8(70, 86, 140), Script::Auto);
  };
}

}  // namespace assetgen
