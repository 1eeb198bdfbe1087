// Every picture and sound the game loads, with the size the screens expect and the sheet that
// holds it. assetgen paints exactly this list and the asset test checks the output against it, so
// a name added here is a name the build must deliver. Game code and its tests may include it too.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessalin::assets {

// A frame of a sprite sheet (sheet is "gfx/NAME", without ".plist") or, when sheet is null, a
// picture file of its own whose name is its path under the asset folder.
struct Picture {
  const char* name;
  const char* sheet;
  int width;
  int height;
};

// Sheets, in the order they are written. The first five stay loaded for the whole run.
inline constexpr const char* kSheets[] = {
    "gfx/common", "gfx/title2", "gfx/title3", "gfx/map",   "gfx/mapboard", "gfx/title1",
    "gfx/titlek", "gfx/titlej", "gfx/game1",  "gfx/game2", "gfx/game3",    "gfx/game4",
    "gfx/multi",  "gfx/flag",   "gfx/agree",
};

// Flags: the most populous countries, every country of the data-protection region, and a few
// more with many players. Each is "xx.png" in gfx/flag with this size.
inline constexpr int kFlagWidth = 48;
inline constexpr int kFlagHeight = 32;
inline constexpr const char* kFlagCodes[] = {
    // most populous, in order
    "in", "cn", "us", "id", "pk", "ng", "br", "bd", "ru", "et", "mx", "jp", "eg", "ph", "cd", "vn",
    "ir", "tr", "de", "th", "gb", "tz", "fr", "za", "it", "ke", "mm", "co", "kr", "ug", "sd", "es",
    "dz", "iq", "ar", "af", "ye", "ca", "pl", "ma", "ao", "ua", "uz", "my", "mz", "gh", "pe", "sa",
    "mg", "ci", "np", "cm", "ve", "ne", "au", "kp", "sy", "ml", "bf", "tw", "lk", "mw", "zm", "td",
    "kz", "cl", "ro", "so", "sn", "gt", "nl", "ec", "kh", "zw",
    // the rest of the data-protection region
    "at", "be", "bg", "cy", "cz", "dk", "ee", "fi", "gr", "hr", "hu", "ie", "lt", "lu", "lv", "mt",
    "pt", "se", "si", "sk", "is", "li", "no",
    // others
    "ch", "sg", "nz", "ae", "il", "bo", "py", "uy", "cr", "pa", "cu", "do", "kw", "jo", "ge", "am",
    "tn", "qa", "hk",
};

// The data-protection region; every code must have a flag.
inline constexpr const char* kConsentRegion[] = {
    "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GB", "GR", "HR", "HU", "IE",
    "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "IS", "LI", "NO",
};

inline constexpr Picture kPictures[] = {
    // --- shared by several screens ---
    {"backbg.png", "gfx/common", 480, 800},
    {"back.png", "gfx/common", 61, 61},
    {"close.png", "gfx/common", 61, 61},
    {"pop_back.png", "gfx/common", 32, 32},  // dimming overlay, scaled 15 x 25 to the screen
    {"window.png", "gfx/common", 48, 48},    // nine-slice, centre rectangle (18, 18, 12, 12)
    {"ok.png", "gfx/common", 146, 62},
    {"map_x.png", "gfx/common", 16, 16},
    {"text_easy.png", "gfx/common", 84, 40},
    {"text_normal.png", "gfx/common", 116, 40},
    {"text_hard.png", "gfx/common", 84, 40},
    {"text_master.png", "gfx/common", 116, 40},
    {"text_addmap.png", "gfx/common", 100, 40},
    {"sound_on.png", "gfx/common", 286, 62},
    {"sound_off.png", "gfx/common", 286, 62},
    {"shine.png", "gfx/common", 400, 400},
    {"button_get.png", "gfx/common", 166, 62},
    {"addmap.png", "gfx/common", 200, 190},
    {"openaddmap.png", "gfx/common", 380, 50},
    {"loading.png", "gfx/common", 64, 64},

    // --- level map ---
    {"top.png", "gfx/map", 480, 163},
    {"top_star.png", "gfx/map", 40, 40},
    {"map.png", "gfx/map", 72, 84},
    {"lock.png", "gfx/map", 72, 84},  // covers the whole tile: locked tiles read dimmer
    {"lock_addmap.png", "gfx/map", 72, 84},
    {"map_star0.png", "gfx/map", 20, 20},
    {"map_star1.png", "gfx/map", 20, 20},
    {"spot0.png", "gfx/map", 6, 6},
    {"spot1.png", "gfx/map", 10, 10},
    {"openaddmap_text.png", "gfx/mapboard", 360, 60},
    {"openaddmap00.png", "gfx/mapboard", 340, 90},
    {"openaddmap01.png", "gfx/mapboard", 340, 110},

    // --- title screen ---
    {"title.png", "gfx/title1", 340, 170},
    {"bar.png", "gfx/title1", 480, 83},
    {"menu_easy.png", "gfx/title1", 220, 77},
    {"menu_normal.png", "gfx/title1", 220, 77},
    {"menu_hard.png", "gfx/title1", 220, 77},
    {"menu_master.png", "gfx/title1", 220, 77},
    {"menu_add.png", "gfx/title1", 220, 77},
    {"menu_multi.png", "gfx/title1", 220, 77},
    {"menu_achieve.png", "gfx/title1", 140, 77},
    {"menu_more.png", "gfx/title1", 140, 77},
    {"menu_leader.png", "gfx/title1", 140, 77},
    {"menu_lock.png", "gfx/title1", 36, 42},
    {"option.png", "gfx/title1", 61, 61},
    {"bottommore.png", "gfx/title1", 80, 50},
    {"bottom_share.png", "gfx/title1", 80, 50},
    {"bottomyoutube.png", "gfx/title1", 80, 50},
    {"bottom_face.png", "gfx/title1", 80, 50},
    {"bottom_control.png", "gfx/title1", 80, 50},
    {"slide.png", "gfx/title1", 340, 741},
    {"slide_multi.png", "gfx/title1", 289, 63},
    {"slide_achieve.png", "gfx/title1", 289, 63},
    {"slide_leader.png", "gfx/title1", 289, 63},
    {"slide_friend.png", "gfx/title1", 289, 63},
    {"slide_invite.png", "gfx/title1", 289, 63},
    {"slide_signin.png", "gfx/title1", 289, 63},
    {"slide_signout.png", "gfx/title1", 289, 63},
    {"title_k.png", "gfx/titlek", 340, 170},
    {"slide_multi_k.png", "gfx/titlek", 289, 63},
    {"slide_achieve_k.png", "gfx/titlek", 289, 63},
    {"slide_leader_k.png", "gfx/titlek", 289, 63},
    {"slide_friend_k.png", "gfx/titlek", 289, 63},
    {"slide_invite_k.png", "gfx/titlek", 289, 63},
    {"title_j.png", "gfx/titlej", 340, 170},
    {"slide_multi_j.png", "gfx/titlej", 289, 63},
    {"slide_achieve_j.png", "gfx/titlej", 289, 63},
    {"slide_leader_j.png", "gfx/titlej", 289, 63},
    {"slide_friend_j.png", "gfx/titlej", 289, 63},
    {"slide_invite_j.png", "gfx/titlej", 289, 63},
    // title dialogs
    {"review.png", "gfx/title2", 286, 62},
    {"facebook.png", "gfx/title2", 286, 62},
    {"end_yes.png", "gfx/title2", 116, 58},
    {"end_more.png", "gfx/title2", 116, 58},
    {"end_no.png", "gfx/title2", 116, 58},
    {"text_unlock-hard.png", "gfx/title2", 340, 50},
    {"text_unlock-master.png", "gfx/title2", 340, 50},
    {"pop_x.png", "gfx/title2", 24, 24},
    {"pop_star.png", "gfx/title2", 56, 54},
    {"star50.png", "gfx/title2", 72, 50},
    {"star100.png", "gfx/title2", 96, 50},
    // daily attendance
    {"everyday.png", "gfx/title3", 380, 70},
    {"attenditem.png", "gfx/title3", 160, 160},
    {"plusone.png", "gfx/title3", 120, 54},

    // --- game screen: board ---
    {"board.png", "gfx/game1", 480, 492},
    {"board_line_v.png", "gfx/game1", 1, 480},
    {"board_line_h.png", "gfx/game1", 480, 1},
    {"line.png", "gfx/game1", 8, 8},
    {"corner_white.png", "gfx/game1", 30, 30},
    {"line_end.png", "gfx/game1", 24, 24},
    {"grid.png", "gfx/game1", 32, 32},
    {"fill.png", "gfx/game1", 97, 97},
    {"cursor_circle.png", "gfx/game1", 100, 100},
    {"color_red.png", "gfx/game1", 69, 69},
    {"color_blue.png", "gfx/game1", 69, 69},
    {"color_yellow.png", "gfx/game1", 69, 69},
    {"color_green.png", "gfx/game1", 69, 69},
    {"color_orange.png", "gfx/game1", 69, 69},
    {"color_pink.png", "gfx/game1", 69, 69},
    {"color_navy.png", "gfx/game1", 69, 69},
    {"color_purple.png", "gfx/game1", 69, 69},
    {"color_sky.png", "gfx/game1", 69, 69},
    {"color_brown.png", "gfx/game1", 69, 69},
    {"color_gray.png", "gfx/game1", 69, 69},
    {"color_ygreen.png", "gfx/game1", 69, 69},
    {"color_apricot.png", "gfx/game1", 69, 69},
    {"color_clay.png", "gfx/game1", 69, 69},
    {"color_wpink.png", "gfx/game1", 69, 69},
    {"color_bgreen.png", "gfx/game1", 69, 69},
    // game screen: panel and top menu
    {"infobox.png", "gfx/game2", 300, 46},
    {"move.png", "gfx/game2", 66, 22},
    {"best.png", "gfx/game2", 56, 22},
    {"pause.png", "gfx/game2", 61, 61},
    {"game_retry.png", "gfx/game2", 81, 81},
    {"item.png", "gfx/game2", 81, 81},
    {"best_num0.png", "gfx/game2", 15, 20},
    {"best_num1.png", "gfx/game2", 15, 20},
    {"best_num2.png", "gfx/game2", 15, 20},
    {"best_num3.png", "gfx/game2", 15, 20},
    {"best_num4.png", "gfx/game2", 15, 20},
    {"best_num5.png", "gfx/game2", 15, 20},
    {"best_num6.png", "gfx/game2", 15, 20},
    {"best_num7.png", "gfx/game2", 15, 20},
    {"best_num8.png", "gfx/game2", 15, 20},
    {"best_num9.png", "gfx/game2", 15, 20},
    {"move_num0.png", "gfx/game2", 15, 20},
    {"move_num1.png", "gfx/game2", 15, 20},
    {"move_num2.png", "gfx/game2", 15, 20},
    {"move_num3.png", "gfx/game2", 15, 20},
    {"move_num4.png", "gfx/game2", 15, 20},
    {"move_num5.png", "gfx/game2", 15, 20},
    {"move_num6.png", "gfx/game2", 15, 20},
    {"move_num7.png", "gfx/game2", 15, 20},
    {"move_num8.png", "gfx/game2", 15, 20},
    {"move_num9.png", "gfx/game2", 15, 20},
    // game screen: pause, result and clear
    {"menu.png", "gfx/game3", 286, 62},
    {"retry.png", "gfx/game3", 286, 62},
    {"continue.png", "gfx/game3", 286, 62},
    {"button_menu.png", "gfx/game3", 120, 91},
    {"button_retry.png", "gfx/game3", 120, 91},
    {"button_next.png", "gfx/game3", 120, 91},
    {"clear.png", "gfx/game3", 360, 100},
    {"star00.png", "gfx/game3", 100, 90},
    {"star01.png", "gfx/game3", 132, 122},
    {"yes.png", "gfx/game3", 146, 62},
    {"no_btn.png", "gfx/game3", 146, 62},
    {"open_hard.png", "gfx/game3", 340, 50},
    {"open_master.png", "gfx/game3", 340, 50},
    // game screen: dialog pictures
    {"getitem_text.png", "gfx/game4", 360, 50},
    {"getitem.png", "gfx/game4", 300, 170},
    {"getfree_text.png", "gfx/game4", 360, 50},
    {"getfree00.png", "gfx/game4", 340, 96},
    {"getfree01.png", "gfx/game4", 340, 96},
    {"getfree02.png", "gfx/game4", 340, 96},

    // --- versus ---
    {"5x5.png", "gfx/multi", 59, 59},
    {"6x6.png", "gfx/multi", 59, 59},
    {"7x7.png", "gfx/multi", 62, 62},
    {"5x5_cell.png", "gfx/multi", 11, 11},
    {"6x6_cell.png", "gfx/multi", 9, 9},
    {"7x7_cell.png", "gfx/multi", 8, 8},
    {"multi_clear.png", "gfx/multi", 54, 22},
    {"cursor_5x5.png", "gfx/multi", 67, 67},
    {"cursor_7x7.png", "gfx/multi", 70, 70},
    {"count1.png", "gfx/multi", 160, 200},
    {"count2.png", "gfx/multi", 160, 200},
    {"count3.png", "gfx/multi", 160, 200},
    {"win.png", "gfx/multi", 360, 110},
    {"lose.png", "gfx/multi", 360, 110},
    {"multi_shine.png", "gfx/multi", 300, 300},
    {"multi_item.png", "gfx/multi", 120, 120},
    {"multi_plus1.png", "gfx/multi", 100, 44},
    {"text_open-addmap.png", "gfx/multi", 380, 44},
    {"vs.png", "gfx/multi", 60, 44},
    {"none.png", "gfx/flag", kFlagWidth, kFlagHeight},

    // --- agreement ---
    {"notice_check_00.png", "gfx/agree", 338, 69},
    {"notice_check_01.png", "gfx/agree", 35, 34},

    // --- picture files ---
    {"CI_quenral.png", nullptr, 320, 160},
    {"close.webp", nullptr, 56, 56},
    {"bt_option_gdpr.webp", nullptr, 286, 62},
    {"gdpr/loading.webp", nullptr, 64, 64},
    {"gdpr/board.webp", nullptr, 451, 440},
    {"gdpr/title_gdpr.webp", nullptr, 320, 44},
    {"gdpr/title_notice.webp", nullptr, 320, 44},
    {"gdpr/content_gdpr.webp", nullptr, 411, 170},
    {"gdpr/content_notice.webp", nullptr, 411, 170},
    {"gdpr/bt_agree_a.webp", nullptr, 300, 64},
    {"gdpr/bt_agree_b.webp", nullptr, 200, 64},
    {"gdpr/bt_disagree.webp", nullptr, 200, 64},
    {"gdpr/bt_yes.webp", nullptr, 200, 64},
    {"gdpr/bt_no.webp", nullptr, 200, 64},
    {"gdpr/learnmore.webp", nullptr, 120, 36},
    {"gdpr/bt_close.webp", nullptr, 44, 44},
};

enum class SoundKind { Effect, Music };

struct Sound {
  const char* path;
  SoundKind kind;
};

// Effects in the order start-up preloads them, then the two music tracks.
inline constexpr Sound kSounds[] = {
    {"snd/attendance.ogg", SoundKind::Effect},    {"snd/button.ogg", SoundKind::Effect},
    {"snd/clear_star.ogg", SoundKind::Effect},    {"snd/connect_end.ogg", SoundKind::Effect},
    {"snd/connect_start.ogg", SoundKind::Effect}, {"snd/error.ogg", SoundKind::Effect},
    {"snd/fill.ogg", SoundKind::Effect},          {"snd/multi_lose.ogg", SoundKind::Effect},
    {"snd/multi_win.ogg", SoundKind::Effect},     {"snd/net_intro.ogg", SoundKind::Effect},
    {"snd/page.ogg", SoundKind::Effect},          {"snd/refresh.ogg", SoundKind::Effect},
    {"snd/usehint.ogg", SoundKind::Effect},       {"snd/main.ogg", SoundKind::Music},
    {"snd/stage_select.ogg", SoundKind::Music},
};

// The committed terms text, copied into the output so both asset folders hold it.
inline constexpr const char* kTermsText = "raw/agree_k.xml";

// The sixteen flow colours, in colour-index order, with their dot pictures.
struct FlowColour {
  const char* dot;
  unsigned char r, g, b;
};
inline constexpr FlowColour kFlowColours[16] = {
    {"color_red.png", 240, 18, 18},     {"color_blue.png", 69, 155, 237},
    {"color_yellow.png", 237, 223, 68}, {"color_green.png", 34, 141, 39},
    {"color_orange.png", 243, 115, 30}, {"color_pink.png", 238, 88, 190},
    {"color_navy.png", 45, 66, 175},    {"color_purple.png", 169, 26, 210},
    {"color_sky.png", 88, 229, 242},    {"color_brown.png", 105, 71, 52},
    {"color_gray.png", 184, 192, 199},  {"color_ygreen.png", 191, 237, 69},
    {"color_apricot.png", 255, 211, 138}, {"color_clay.png", 160, 135, 36},
    {"color_wpink.png", 245, 184, 240}, {"color_bgreen.png", 39, 179, 167},
};

// Board geometry the pipe pieces are drawn for, indexed by board side - 5.
inline constexpr float kCellSize[10] = {96, 80, 68.57f, 60, 53.33f, 48, 43.63f, 40, 36.92f, 34.28f};
inline constexpr float kCornerScale[10] = {0.45f, 0.42f, 0.37f, 0.3f, 0.3f,
                                           0.3f,  0.3f,  0.3f,  0.3f, 0.25f};
inline constexpr float kCornerOffX[10] = {5.0f, 3.5f, 3.1f, 3.0f, 2.1f, 1.4f, 0.9f, 0.5f, 0.1f, 0.1f};
inline constexpr float kCornerOffY[10] = {5.0f, 3.5f, 3.1f, 3.0f, 2.1f, 1.4f, 1.0f, 0.5f, 0.1f, 0.1f};
inline constexpr float kHeadScale[10] = {1.0f, 0.83f, 0.71f, 0.62f, 0.55f,
                                         0.5f, 0.46f, 0.42f, 0.38f, 0.35f};
inline constexpr float kMarkScale[10] = {1.0f, 0.82f, 0.71f, 0.63f, 0.55f,
                                         0.5f, 0.45f, 0.41f, 0.37f, 0.35f};

inline constexpr std::size_t kPictureCount = sizeof(kPictures) / sizeof(kPictures[0]);

// The listed picture of that name (flags excepted), or null.
constexpr const Picture* findPicture(std::string_view name) {
  for (const Picture& p : kPictures)
    if (name == p.name) return &p;
  return nullptr;
}

// Whether "xx.png" exists in gfx/flag for this lower-case code.
constexpr bool hasFlag(std::string_view code) {
  for (const char* c : kFlagCodes)
    if (code == c) return true;
  return false;
}

// Compile-time size checks go through plain numbers: sanitizer builds do not fold pointer tests.
constexpr int pictureHeight(std::string_view name) {
  for (const Picture& p : kPictures)
    if (name == p.name) return p.height;
  return -1;
}

static_assert(pictureHeight("board.png") - 6 >= 478,
              "the board frame must hold the play area below its top edge less 6");
static_assert(hasFlag("kr") && hasFlag("jp") && hasFlag("us"), "flags of the main markets");

}  // namespace tessalin::assets
