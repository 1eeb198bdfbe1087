// Pictures loaded as files rather than sheet frames: the maker's logo, the consent notice, the
// options' privacy button and the close button of promotion pictures.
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

// Builds a painter and captures its arguments by value. say() is called when the painter runs, not
// when it is registered, so the caption is looked up at painting time.
Painter pill(int label, Rgb face, bool withIcon = false, Kind k = Kind::Check) {
  return [=](cairo_t* cr, int w, int h) {
    ButtonStyle s;
    s.label = say(label);
    s.face = face;
    s.hasIcon = withIcon;
    s.icon = k;
    pillButton(cr, w, h, s);
  };
}

// Fits a wrapped paragraph into the frame in two steps: measure it at the wanted size, then shrink
// the size once if the result is too tall.
Painter inkText(int body, double size, bool bold, int align) {
  return [=](cairo_t* cr, int w, int h) {
    TextStyle st;
    st.size = size;
    st.bold = bold;
    st.colour = pal::kInk;
    st.wrapWidth = w - 8;
    st.align = align;
    st.lineSpacing = 1.1f;
    double tw, th;
    measure(say(body), st, &tw, &th);
    // Scales by the ratio of room to need: with 200 px of room and a measured 250, size 18 becomes
    // 14.4. Smaller text can also wrap into fewer lines, so one pass is enough to come close, and
    // maxHeight is passed on as the final limit.
    if (th > h - 4) st.size *= (h - 4) / th;
    // Set only after measuring, so that measure() sees the paragraph without a height limit.
    st.maxHeight = h - 4;
    text(cr, say(body), w / 2.0, h / 2.0, st);
  };
}

}  // namespace

void addFilePainters(PainterMap& m) {
  m["CI_quenral.png"] = [](cairo_t* cr, int w, int h) {
    // The maker's mark: four dots joined in a loop, and the name. Shown on a light grey screen.
    using tessalin::assets::kFlowColours;
    double cx = w / 2.0, cy = 56, r = 34;
    const int cols[4] = {0, 1, 2, 3};
    // Each flow spans a quarter turn less 0.2 rad at both ends: for i = 0 it runs from about
    // -0.585 to 0.585, centred on the right-hand side. Neighbouring ends are therefore 0.4 rad or
    // about 13.5 px apart, and since the dots are 16 px across they overlap and close the loop.
    for (int i = 0; i < 4; ++i) {
      // four short flows around a ring, each with a dot at both ends
      double a0 = i * M_PI / 2 - M_PI / 4 + 0.2, a1 = a0 + M_PI / 2 - 0.4;
      const auto& c = kFlowColours[cols[i]];
      cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
      cairo_arc(cr, cx, cy, r, a0, a1);
      cairo_set_line_width(cr, 9);
      cairo_stroke(cr);
      for (double a : {a0, a1}) {
        // The arc's end points, worked out with the same centre and radius; the source colour set
        // above still applies, so dots and arc match.
        circle(cr, cx + r * std::cos(a), cy + r * std::sin(a), 8);
        cairo_fill(cr);
      }
    }
    TextStyle st;
    st.size = 40;
    st.display = true;
    st.colour = rgb8(40, 46, 66);
    st.letterSpacing = 6;
    // A fixed string that does not go through say(), so the name is the same in every language.
    text(cr, "QUENRAL", cx, h - 28, st);
  };
  m["close.webp"] = [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, rgb8(60, 68, 96), Kind::Close, 0.44); };
  m["bt_option_gdpr.webp"] = pill(kWordPrivacy, rgb8(70, 86, 140), true, Kind::Shield);
  m["gdpr/loading.webp"] = [](cairo_t* cr, int w, int h) {
    double cx = w / 2.0, cy = h / 2.0, r = w * 0.38;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.15);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Starts at twelve o'clock and runs clockwise to 45 degrees past three, 135 degrees in all, on
    // top of the faint full ring with the same radius and width.
    cairo_arc(cr, cx, cy, r, -M_PI / 2, M_PI * 0.25);
    setColour(cr, rgb8(88, 229, 242));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
  };
  m["gdpr/board.webp"] = [](cairo_t* cr, int w, int h) {
    roundRect(cr, 2, 4, w - 4, h - 5, 22);
    setColour(cr, rgb8(150, 164, 205));
    cairo_fill(cr);
    // The darker shape below ends at h - 1 and this one at h - 5, so a 4 px lip shows along the
    // bottom edge.
    roundRect(cr, 2, 2, w - 4, h - 7, 22);
    setColour(cr, pal::kCard);
    cairo_fill(cr);
    cairo_save(cr);
    roundRect(cr, 2, 2, w - 4, h - 7, 22);
    // The clip gives the square 70 px header band the card's rounded top corners. A clip can only
    // be narrowed, so the save and restore around it are what free the rest of the picture from
    // it.
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, 70);
    fillVertical(cr, 0, 70, rgb8(44, 62, 122), rgb8(30, 44, 92));
    cairo_restore(cr);
    icon::draw(cr, Kind::Shield, 38, 36, 36, rgb8(88, 229, 242));
  };
  m["gdpr/title_gdpr.webp"] = [](cairo_t* cr, int w, int h) {
    caption(cr, w, h, say(kWordYourPrivacy), 28);
  };
  m["gdpr/title_notice.webp"] = [](cairo_t* cr, int w, int h) {
    caption(cr, w, h, say(kWordWithdrawConsent), 28);
  };
  m["gdpr/content_gdpr.webp"] = inkText(kWordConsentText, 18, false, -1);
  m["gdpr/content_notice.webp"] = inkText(kWordWithdrawText, 18, false, -1);
  m["gdpr/bt_agree_a.webp"] = pill(kWordAgreeAndPlay, pal::kGreen);
  m["gdpr/bt_agree_b.webp"] = pill(kWordAgree, pal::kGreen);
  m["gdpr/bt_disagree.webp"] = pill(kWordDisagree, pal::kGrey);
  m["gdpr/bt_yes.webp"] = pill(kWordYes, pal::kRed);
  m["gdpr/bt_no.webp"] = pill(kWordNo, pal::kGrey);
  m["gdpr/learnmore.webp"] = [](cairo_t* cr, int w, int h) {
    TextStyle st;
    st.size = 17;
    st.colour = pal::kBlue;
    st.maxWidth = w - 4;
    // The underline uses the width text() returns, so it follows the wording and keeps its length
    // right in each language.
    double tw = text(cr, say(kWordLearnMore), w / 2.0, h / 2.0 - 2, st);
    cairo_rectangle(cr, w / 2.0 - tw / 2, h / 2.0 + 9, tw, 1.5);
    setColour(cr, pal::kBlue, 0.8);
    cairo_fill(cr);
  };
  m["gdpr/bt_close.webp"] = [](cairo_t* cr, int w, int h) {
    roundButton(cr, w, h, rgb8(90, 104, 140), Kind::Close, 0.44);
  };
  // agreement check box: a tick box on the left, the caption to its right
  m["notice_check_00.png"] = [](cairo_t* cr, int w, int h) {
    buttonBody(cr, 2, 2, w - 4, h - 5, 18, rgb8(60, 78, 150));
    // The box has a fixed centre 49 px from the left whatever the frame's width, so it spans x 34
    // to 64.
    double bx = 49, by = h / 2.0;
    roundRect(cr, bx - 15, by - 15, 30, 30, 7);
    setColour(cr, pal::kWhite);
    cairo_fill(cr);
    roundRect(cr, bx - 15, by - 15, 30, 30, 7);
    setColour(cr, rgb8(30, 44, 92), 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    TextStyle st;
    // The caption is a fixed Korean string, not a word from say(), so the script is named here as
    // well.
    st.script = Script::Korean;
    st.size = 24;
    st.shadow = 1.5;
    // Together with the centre used below, this keeps the caption between x = 77.5 and w - 22.5,
    // clear of the box that ends at 64. For w = 400 the centre is 227.5 and the limit 300, which
    // gives 77.5 to 377.5.
    st.maxWidth = w - 100;
    text(cr, "위 내용에 동의합니다", bx + 22 + (w - bx - 22) / 2.0 - 8, by, st);
  };
  m["notice_check_01.png"] = [](cairo_t* cr, int w, int h) {
    // A black copy at a quarter alpha, moved slightly down and right, acts as the tick's shadow
    // and so has to be drawn before the green one.
    icon::draw(cr, Kind::Check, w / 2.0 + 0.5, h / 2.0 + 1.5, w * 0.9, {0, 0, 0}, 0.25);
    icon::draw(cr, Kind::Check, w / 2.0, h / 2.0, w * 0.9, pal::kGreen);
  };
}

}  // namespace assetgen
