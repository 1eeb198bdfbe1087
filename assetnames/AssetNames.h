// Every picture and sound the game loads, with the size the screens expect and the sheet that
// holds it. assetgen paints exactly this list and the asset test checks the output against it, so
// a name added here is a name the build must deliver. Game code and its tests may include it too.
#pragma once

#include <cstddef>
#include <string_view>

#include "assetnames/BoardGeometry.h"

namespace tessalin::assets {

// A frame of a sprite sheet (sheet is "gfx/NAME", without ".plist") or, when sheet is null, a
// picture file of its own whose name is its path under the asset folder.
struct Picture {
  // The key for findPicture and pictureHeight, which compare it whole, extension included. The
  // first match wins, so two pictures in kPictures must not share a name.
  const char* name;
  // Filled from the SheetFile constants below, so a renamed sheet takes its pictures along. Test
  // it for null before treating it as text.
  const char* sheet;
  // Width comes before height in the braces. Both are plain ints, so swapped numbers would compile
  // without complaint.
  int width;
  int height;
};

// A sprite sheet: its name, as pictures name it, and the property list the game loads.
struct SheetFile {
  // Has no extension; this is the text that ends up in Picture::sheet.
  const char* name;
  // Spelled out in full because two literals held as pointers cannot be joined at compile time.
  // plistMatches, near the end, tests that it agrees with the name.
  const char* plist;
};

namespace sheet {
// This sheet and the next four make up kSharedSheets in the same order: the application object
// loads their property lists at launch and removes them when it is destroyed. Pictures placed in
// them are therefore ready for whichever screen asks.
inline constexpr SheetFile kCommon{"gfx/common", "gfx/common.plist"};
inline constexpr SheetFile kTitle2{"gfx/title2", "gfx/title2.plist"};
inline constexpr SheetFile kTitle3{"gfx/title3", "gfx/title3.plist"};
inline constexpr SheetFile kMap{"gfx/map", "gfx/map.plist"};
inline constexpr SheetFile kMapboard{"gfx/mapboard", "gfx/mapboard.plist"};
// From here on the sheets are outside the launch-time set, so they have to be loaded separately
// before a screen can draw their frames.
inline constexpr SheetFile kTitle1{"gfx/title1", "gfx/title1.plist"};
// This sheet and the next hold counterparts of six title1 pictures, with _k or _j before the
// extension. The sizes match the originals, so one layout serves the three sets.
inline constexpr SheetFile kTitlek{"gfx/titlek", "gfx/titlek.plist"};
inline constexpr SheetFile kTitlej{"gfx/titlej", "gfx/titlej.plist"};
inline constexpr SheetFile kGame1{"gfx/game1", "gfx/game1.plist"};
inline constexpr SheetFile kGame2{"gfx/game2", "gfx/game2.plist"};
inline constexpr SheetFile kGame3{"gfx/game3", "gfx/game3.plist"};
inline constexpr SheetFile kGame4{"gfx/game4", "gfx/game4.plist"};
inline constexpr SheetFile kMulti{"gfx/multi", "gfx/multi.plist"};
// In kPictures this sheet shows up through none.png alone. The flags themselves are named by
// kFlagCodes, so code that collects the contents of the sheet has to walk both lists.
inline constexpr SheetFile kFlag{"gfx/flag", "gfx/flag.plist"};
inline constexpr SheetFile kAgree{"gfx/agree", "gfx/agree.plist"};
}  // namespace sheet

// Sheets, in the order they are written. The first five stay loaded for the whole run.
inline constexpr const char* kSheets[] = {
    sheet::kCommon.name, sheet::kTitle2.name, sheet::kTitle3.name, sheet::kMap.name, sheet::kMapboard.name, sheet::kTitle1.name, sheet::kTitlek.name, sheet::kTitlej.name, sheet::kGame1.name, sheet::kGame2.name, sheet::kGame3.name, sheet::kGame4.name, sheet::kMulti.name, sheet::kFlag.name, sheet::kAgree.name,
};

// Flags: the most populous countries, every country of the data-protection region, and a few
// more with many players. Each is "xx.png" in gfx/flag with this size.
inline constexpr int kFlagWidth = 48;
// none.png takes its size from the same two constants, so a change here resizes it along with the
// flags.
inline constexpr int kFlagHeight = 32;
// Codes are lower case because hasFlag compares exactly: "kr" is found, "KR" is not. The region
// list below is in upper case, so a code from there must be lowered before it is looked up here.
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

// Every picture by name, for the game code and its tests; kPictures lists them all.
namespace pic {
// --- shared by several screens ---
inline constexpr Picture kBackbg{"backbg.png", sheet::kCommon.name, 480, 800};
// The back, close, pause and option pictures share 61 x 61, so one can stand in another's place
// without moving its neighbours.
inline constexpr Picture kBack{"back.png", sheet::kCommon.name, 61, 61};
inline constexpr Picture kClose{"close.png", sheet::kCommon.name, 61, 61};
// The scale factors follow from this size: 32 x 15 = 480 and 32 x 25 = 800, the design resolution
// set at launch. A picture of another size needs new factors, or it no longer covers the screen
// exactly.
inline constexpr Picture kPopBack{"pop_back.png", sheet::kCommon.name, 32, 32};  // dimming overlay, scaled 15 x 25 to the screen
// The slice adds up as 18 + 12 + 18 = 48 in both directions. The 18-pixel corners keep their size
// while the middle stretches, so a window drawn smaller than 36 pixels has no room for them.
inline constexpr Picture kWindow{"window.png", sheet::kCommon.name, 48, 48};    // nine-slice, centre rectangle (18, 18, 12, 12)
inline constexpr Picture kOk{"ok.png", sheet::kCommon.name, 146, 62};
inline constexpr Picture kMapX{"map_x.png", sheet::kCommon.name, 16, 16};
// The five words share the height 40 but differ in width, from 84 to 116. Code that swaps one for
// another must not hold on to the old width.
inline constexpr Picture kTextEasy{"text_easy.png", sheet::kCommon.name, 84, 40};
inline constexpr Picture kTextNormal{"text_normal.png", sheet::kCommon.name, 116, 40};
inline constexpr Picture kTextHard{"text_hard.png", sheet::kCommon.name, 84, 40};
inline constexpr Picture kTextMaster{"text_master.png", sheet::kCommon.name, 116, 40};
inline constexpr Picture kTextAddmap{"text_addmap.png", sheet::kCommon.name, 100, 40};
// The on and off pictures have the same size, so switching the sound does not shift the dialog.
// The menu, retry, continue, review and facebook buttons use 286 x 62 too and can be stacked in
// one column.
inline constexpr Picture kSoundOn{"sound_on.png", sheet::kCommon.name, 286, 62};
inline constexpr Picture kSoundOff{"sound_off.png", sheet::kCommon.name, 286, 62};
inline constexpr Picture kShine{"shine.png", sheet::kCommon.name, 400, 400};
inline constexpr Picture kButtonGet{"button_get.png", sheet::kCommon.name, 166, 62};
inline constexpr Picture kAddmap{"addmap.png", sheet::kCommon.name, 200, 190};
inline constexpr Picture kOpenaddmap{"openaddmap.png", sheet::kCommon.name, 380, 50};
inline constexpr Picture kLoading{"loading.png", sheet::kCommon.name, 64, 64};
// Colour marks, one a flow colour in colour-index order: a shape drawn on the dots (and faintly
// on the pipe head) so that colours a player cannot tell apart still read as different.
inline constexpr Picture kColourMark[16] = {
    {"mark_red.png", sheet::kCommon.name, 46, 46},
    {"mark_blue.png", sheet::kCommon.name, 46, 46},
    {"mark_yellow.png", sheet::kCommon.name, 46, 46},
    {"mark_green.png", sheet::kCommon.name, 46, 46},
    {"mark_orange.png", sheet::kCommon.name, 46, 46},
    {"mark_pink.png", sheet::kCommon.name, 46, 46},
    {"mark_navy.png", sheet::kCommon.name, 46, 46},
    {"mark_purple.png", sheet::kCommon.name, 46, 46},
    {"mark_sky.png", sheet::kCommon.name, 46, 46},
    {"mark_brown.png", sheet::kCommon.name, 46, 46},
    {"mark_gray.png", sheet::kCommon.name, 46, 46},
    {"mark_ygreen.png", sheet::kCommon.name, 46, 46},
    {"mark_apricot.png", sheet::kCommon.name, 46, 46},
    {"mark_clay.png", sheet::kCommon.name, 46, 46},
    {"mark_wpink.png", sheet::kCommon.name, 46, 46},
    {"mark_bgreen.png", sheet::kCommon.name, 46, 46},
};

// --- level map ---
inline constexpr Picture kTop{"top.png", sheet::kMap.name, 480, 163};
inline constexpr Picture kTopStar{"top_star.png", sheet::kMap.name, 40, 40};
inline constexpr Picture kMap{"map.png", sheet::kMap.name, 72, 84};
// The same 72 x 84 as the tile it is laid over; if one changes size, the other has to follow or
// the edges of the tile show.
inline constexpr Picture kLock{"lock.png", sheet::kMap.name, 72, 84};  // covers the whole tile: locked tiles read dimmer
inline constexpr Picture kLockAddmap{"lock_addmap.png", sheet::kMap.name, 72, 84};
// Equal sizes let one star replace the other in place.
inline constexpr Picture kMapStar0{"map_star0.png", sheet::kMap.name, 20, 20};
inline constexpr Picture kMapStar1{"map_star1.png", sheet::kMap.name, 20, 20};
// The two spots differ in size: 10 against 6, so a swap about the same centre grows the spot by 2
// pixels on each side.
inline constexpr Picture kSpot0{"spot0.png", sheet::kMap.name, 6, 6};
inline constexpr Picture kSpot1{"spot1.png", sheet::kMap.name, 10, 10};
// This picture and the two after it come from the mapboard sheet, unlike the rest of this section.
// Both sheets are loaded at launch, so the map screen need not tell them apart. It is also a
// different picture from kOpenaddmap in the common sheet, which is 380 x 50.
inline constexpr Picture kOpenaddmapText{"openaddmap_text.png", sheet::kMapboard.name, 360, 60};
inline constexpr Picture kOpenaddmap00{"openaddmap00.png", sheet::kMapboard.name, 340, 90};
inline constexpr Picture kOpenaddmap01{"openaddmap01.png", sheet::kMapboard.name, 340, 110};

// --- title screen ---
inline constexpr Picture kTitle{"title.png", sheet::kTitle1.name, 340, 170};
inline constexpr Picture kBar{"bar.png", sheet::kTitle1.name, 480, 83};
// The six pictures from here to kMenuMulti are 220 wide and the three after them 140, at one
// height of 77. Three of the narrow ones side by side take 420 of the 480 design width.
inline constexpr Picture kMenuEasy{"menu_easy.png", sheet::kTitle1.name, 220, 77};
inline constexpr Picture kMenuNormal{"menu_normal.png", sheet::kTitle1.name, 220, 77};
inline constexpr Picture kMenuHard{"menu_hard.png", sheet::kTitle1.name, 220, 77};
inline constexpr Picture kMenuMaster{"menu_master.png", sheet::kTitle1.name, 220, 77};
inline constexpr Picture kMenuAdd{"menu_add.png", sheet::kTitle1.name, 220, 77};
inline constexpr Picture kMenuMulti{"menu_multi.png", sheet::kTitle1.name, 220, 77};
inline constexpr Picture kMenuAchieve{"menu_achieve.png", sheet::kTitle1.name, 140, 77};
inline constexpr Picture kMenuMore{"menu_more.png", sheet::kTitle1.name, 140, 77};
inline constexpr Picture kMenuLeader{"menu_leader.png", sheet::kTitle1.name, 140, 77};
inline constexpr Picture kMenuLock{"menu_lock.png", sheet::kTitle1.name, 36, 42};
inline constexpr Picture kOption{"option.png", sheet::kTitle1.name, 61, 61};
// Five pictures of 80 x 50 start here; in one row they take 400 of the 480 design width, which
// leaves 80 to share out as gaps and margins.
inline constexpr Picture kBottommore{"bottommore.png", sheet::kTitle1.name, 80, 50};
inline constexpr Picture kBottomShare{"bottom_share.png", sheet::kTitle1.name, 80, 50};
inline constexpr Picture kBottomyoutube{"bottomyoutube.png", sheet::kTitle1.name, 80, 50};
inline constexpr Picture kBottomFace{"bottom_face.png", sheet::kTitle1.name, 80, 50};
inline constexpr Picture kBottomControl{"bottom_control.png", sheet::kTitle1.name, 80, 50};
// The entries below are 289 wide, so centring them on this 340-wide panel leaves 25.5 pixels on
// either side. Their seven heights of 63 add up to 441, well within its 741.
inline constexpr Picture kSlide{"slide.png", sheet::kTitle1.name, 340, 741};
inline constexpr Picture kSlideMulti{"slide_multi.png", sheet::kTitle1.name, 289, 63};
inline constexpr Picture kSlideAchieve{"slide_achieve.png", sheet::kTitle1.name, 289, 63};
inline constexpr Picture kSlideLeader{"slide_leader.png", sheet::kTitle1.name, 289, 63};
inline constexpr Picture kSlideFriend{"slide_friend.png", sheet::kTitle1.name, 289, 63};
inline constexpr Picture kSlideInvite{"slide_invite.png", sheet::kTitle1.name, 289, 63};
// The sign-in and sign-out entries have no _k or _j counterpart, so a lookup that adds the suffix
// to their names finds nothing: findPicture("slide_signin_k.png") gives null.
inline constexpr Picture kSlideSignin{"slide_signin.png", sheet::kTitle1.name, 289, 63};
inline constexpr Picture kSlideSignout{"slide_signout.png", sheet::kTitle1.name, 289, 63};
// The _k set: each name is a title1 name with the suffix put before ".png", so "title.png" becomes
// "title_k.png". A picture added here needs the size of its plain counterpart to fit the same
// place.
inline constexpr Picture kTitleK{"title_k.png", sheet::kTitlek.name, 340, 170};
inline constexpr Picture kSlideMultiK{"slide_multi_k.png", sheet::kTitlek.name, 289, 63};
inline constexpr Picture kSlideAchieveK{"slide_achieve_k.png", sheet::kTitlek.name, 289, 63};
inline constexpr Picture kSlideLeaderK{"slide_leader_k.png", sheet::kTitlek.name, 289, 63};
inline constexpr Picture kSlideFriendK{"slide_friend_k.png", sheet::kTitlek.name, 289, 63};
inline constexpr Picture kSlideInviteK{"slide_invite_k.png", sheet::kTitlek.name, 289, 63};
// The _j set covers the same six pictures as the _k set. Keep the two alike, so that code choosing
// a suffix finds the same names in both.
inline constexpr Picture kTitleJ{"title_j.png", sheet::kTitlej.name, 340, 170};
inline constexpr Picture kSlideMultiJ{"slide_multi_j.png", sheet::kTitlej.name, 289, 63};
inline constexpr Picture kSlideAchieveJ{"slide_achieve_j.png", sheet::kTitlej.name, 289, 63};
inline constexpr Picture kSlideLeaderJ{"slide_leader_j.png", sheet::kTitlej.name, 289, 63};
inline constexpr Picture kSlideFriendJ{"slide_friend_j.png", sheet::kTitlej.name, 289, 63};
inline constexpr Picture kSlideInviteJ{"slide_invite_j.png", sheet::kTitlej.name, 289, 63};
// title dialogs
inline constexpr Picture kReview{"review.png", sheet::kTitle2.name, 286, 62};
inline constexpr Picture kFacebook{"facebook.png", sheet::kTitle2.name, 286, 62};
// The three answers share 116 x 58, which makes 348 pixels for a row without gaps.
inline constexpr Picture kEndYes{"end_yes.png", sheet::kTitle2.name, 116, 58};
inline constexpr Picture kEndMore{"end_more.png", sheet::kTitle2.name, 116, 58};
inline constexpr Picture kEndNo{"end_no.png", sheet::kTitle2.name, 116, 58};
// The file names here have a hyphen where the constant has none. Lookups compare the text exactly,
// so go through the constant instead of retyping the name.
inline constexpr Picture kTextUnlockHard{"text_unlock-hard.png", sheet::kTitle2.name, 340, 50};
inline constexpr Picture kTextUnlockMaster{"text_unlock-master.png", sheet::kTitle2.name, 340, 50};
inline constexpr Picture kPopX{"pop_x.png", sheet::kTitle2.name, 24, 24};
inline constexpr Picture kPopStar{"pop_star.png", sheet::kTitle2.name, 56, 54};
// The two are 72 and 96 wide at the same height, so text placed beside them has to use the width
// of the one shown.
inline constexpr Picture kStar50{"star50.png", sheet::kTitle2.name, 72, 50};
inline constexpr Picture kStar100{"star100.png", sheet::kTitle2.name, 96, 50};
// daily attendance
inline constexpr Picture kEveryday{"everyday.png", sheet::kTitle3.name, 380, 70};
inline constexpr Picture kAttenditem{"attenditem.png", sheet::kTitle3.name, 160, 160};
inline constexpr Picture kPlusone{"plusone.png", sheet::kTitle3.name, 120, 54};

// --- game screen: board ---
inline constexpr Picture kBoard{"board.png", sheet::kGame1.name, 480, 492};
// One pixel wide and 480 long; the horizontal line is the same strip with the two numbers
// exchanged. They are drawn at full length, so a change of the 480 design width would touch both.
inline constexpr Picture kBoardLineV{"board_line_v.png", sheet::kGame1.name, 1, 480};
inline constexpr Picture kBoardLineH{"board_line_h.png", sheet::kGame1.name, 480, 1};
inline constexpr Picture kLine{"line.png", sheet::kGame1.name, 8, 8};
inline constexpr Picture kCornerWhite{"corner_white.png", sheet::kGame1.name, 30, 30};
inline constexpr Picture kLineEnd{"line_end.png", sheet::kGame1.name, 24, 24};
inline constexpr Picture kGrid{"grid.png", sheet::kGame1.name, 32, 32};
inline constexpr Picture kFill{"fill.png", sheet::kGame1.name, 97, 97};
inline constexpr Picture kCursorCircle{"cursor_circle.png", sheet::kGame1.name, 100, 100};
// From here to kColorBgreen the dots follow colour-index order, as do kColourMark and
// kFlowColours. Another colour has to be added at the same position in those two, whose lengths
// are fixed at 16, and its pictures listed in kPictures. At equal scale a 46-pixel mark covers two
// thirds of a 69-pixel dot and leaves a rim of 11.5.
inline constexpr Picture kColorRed{"color_red.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorBlue{"color_blue.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorYellow{"color_yellow.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorGreen{"color_green.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorOrange{"color_orange.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorPink{"color_pink.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorNavy{"color_navy.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorPurple{"color_purple.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorSky{"color_sky.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorBrown{"color_brown.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorGray{"color_gray.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorYgreen{"color_ygreen.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorApricot{"color_apricot.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorClay{"color_clay.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorWpink{"color_wpink.png", sheet::kGame1.name, 69, 69};
inline constexpr Picture kColorBgreen{"color_bgreen.png", sheet::kGame1.name, 69, 69};
// game screen: panel and top menu
inline constexpr Picture kInfobox{"infobox.png", sheet::kGame2.name, 300, 46};
// The two captions are 22 high and the digits below 20, so centring them on one line leaves a
// pixel above and below the digits.
inline constexpr Picture kMove{"move.png", sheet::kGame2.name, 66, 22};
inline constexpr Picture kBest{"best.png", sheet::kGame2.name, 56, 22};
inline constexpr Picture kPause{"pause.png", sheet::kGame2.name, 61, 61};
// One of three retry pictures: this one is 81 x 81, kRetry is 286 x 62 and kButtonRetry 120 x 91.
// They are not interchangeable, and the other two are in the game3 sheet.
inline constexpr Picture kGameRetry{"game_retry.png", sheet::kGame2.name, 81, 81};
inline constexpr Picture kItem{"item.png", sheet::kGame2.name, 81, 81};
// The index is the digit itself: 307 is drawn with entries 3, 0 and 7 and is 45 pixels wide when
// set without gaps. Reordering the entries would show wrong numbers.
inline constexpr Picture kBestNum[10] = {
    {"best_num0.png", sheet::kGame2.name, 15, 20},
    {"best_num1.png", sheet::kGame2.name, 15, 20},
    {"best_num2.png", sheet::kGame2.name, 15, 20},
    {"best_num3.png", sheet::kGame2.name, 15, 20},
    {"best_num4.png", sheet::kGame2.name, 15, 20},
    {"best_num5.png", sheet::kGame2.name, 15, 20},
    {"best_num6.png", sheet::kGame2.name, 15, 20},
    {"best_num7.png", sheet::kGame2.name, 15, 20},
    {"best_num8.png", sheet::kGame2.name, 15, 20},
    {"best_num9.png", sheet::kGame2.name, 15, 20},
};
// Indexed by digit like kBestNum and of the same 15 x 20 size, so the same placing arithmetic
// serves both counters; just the file names differ.
inline constexpr Picture kMoveNum[10] = {
    {"move_num0.png", sheet::kGame2.name, 15, 20},
    {"move_num1.png", sheet::kGame2.name, 15, 20},
    {"move_num2.png", sheet::kGame2.name, 15, 20},
    {"move_num3.png", sheet::kGame2.name, 15, 20},
    {"move_num4.png", sheet::kGame2.name, 15, 20},
    {"move_num5.png", sheet::kGame2.name, 15, 20},
    {"move_num6.png", sheet::kGame2.name, 15, 20},
    {"move_num7.png", sheet::kGame2.name, 15, 20},
    {"move_num8.png", sheet::kGame2.name, 15, 20},
    {"move_num9.png", sheet::kGame2.name, 15, 20},
};
// game screen: pause, result and clear
inline constexpr Picture kMenu{"menu.png", sheet::kGame3.name, 286, 62};
inline constexpr Picture kRetry{"retry.png", sheet::kGame3.name, 286, 62};
inline constexpr Picture kContinue{"continue.png", sheet::kGame3.name, 286, 62};
// Three buttons of 120 make a row of 360 without gaps, the same width as the kClear picture.
inline constexpr Picture kButtonMenu{"button_menu.png", sheet::kGame3.name, 120, 91};
inline constexpr Picture kButtonRetry{"button_retry.png", sheet::kGame3.name, 120, 91};
inline constexpr Picture kButtonNext{"button_next.png", sheet::kGame3.name, 120, 91};
inline constexpr Picture kClear{"clear.png", sheet::kGame3.name, 360, 100};
// The second star is 32 pixels larger in both directions. Placed on the same centre it reaches 16
// pixels further on each side, so neighbouring stars need room for the larger size.
inline constexpr Picture kStar00{"star00.png", sheet::kGame3.name, 100, 90};
inline constexpr Picture kStar01{"star01.png", sheet::kGame3.name, 132, 122};
// Yes and no are 146 x 62, like kOk in the common sheet, so a dialog with one answer and a dialog
// with two can use the same button row height.
inline constexpr Picture kYes{"yes.png", sheet::kGame3.name, 146, 62};
inline constexpr Picture kNoBtn{"no_btn.png", sheet::kGame3.name, 146, 62};
inline constexpr Picture kOpenHard{"open_hard.png", sheet::kGame3.name, 340, 50};
inline constexpr Picture kOpenMaster{"open_master.png", sheet::kGame3.name, 340, 50};
// game screen: dialog pictures
inline constexpr Picture kGetitemText{"getitem_text.png", sheet::kGame4.name, 360, 50};
inline constexpr Picture kGetitem{"getitem.png", sheet::kGame4.name, 300, 170};
inline constexpr Picture kGetfreeText{"getfree_text.png", sheet::kGame4.name, 360, 50};
// The index equals the number in the file name, counted from zero. kCount below differs in this.
inline constexpr Picture kGetFree[3] = {
    {"getfree00.png", sheet::kGame4.name, 340, 96},
    {"getfree01.png", sheet::kGame4.name, 340, 96},
    {"getfree02.png", sheet::kGame4.name, 340, 96},
};

// --- versus ---
inline constexpr Picture k5x5{"5x5.png", sheet::kMulti.name, 59, 59};
// The 5x5 and 6x6 pictures are both 59 x 59 while the 7x7 one is 62 x 62, so a row that mixes them
// must not assume a common size.
inline constexpr Picture k6x6{"6x6.png", sheet::kMulti.name, 59, 59};
inline constexpr Picture k7x7{"7x7.png", sheet::kMulti.name, 62, 62};
// Cell sizes are chosen to fit the board pictures: 5 x 11 = 55 of 59, 6 x 9 = 54 of 59 and 7 x 8 =
// 56 of 62. That leaves 4, 5 and 6 pixels, exactly one for each gap between neighbouring cells. A
// new cell size must keep this sum within the board.
inline constexpr Picture k5x5Cell{"5x5_cell.png", sheet::kMulti.name, 11, 11};
inline constexpr Picture k6x6Cell{"6x6_cell.png", sheet::kMulti.name, 9, 9};
inline constexpr Picture k7x7Cell{"7x7_cell.png", sheet::kMulti.name, 8, 8};
inline constexpr Picture kMultiClear{"multi_clear.png", sheet::kMulti.name, 54, 22};
// The cursors are 8 pixels larger than their boards, 67 against 59 and 70 against 62, which gives
// a rim of 4 all round. There is none for 6x6, whose picture is as large as the 5x5 one.
inline constexpr Picture kCursor5x5{"cursor_5x5.png", sheet::kMulti.name, 67, 67};
inline constexpr Picture kCursor7x7{"cursor_7x7.png", sheet::kMulti.name, 70, 70};
// The index is one less than the number in the file name: entry 0 is count1.png and entry 2 is
// count3.png. Code that counts down from 3 has to subtract one.
inline constexpr Picture kCount[3] = {
    {"count1.png", sheet::kMulti.name, 160, 200},
    {"count2.png", sheet::kMulti.name, 160, 200},
    {"count3.png", sheet::kMulti.name, 160, 200},
};
// Win and lose have one size, so the result screen can place either without asking which it is.
inline constexpr Picture kWin{"win.png", sheet::kMulti.name, 360, 110};
inline constexpr Picture kLose{"lose.png", sheet::kMulti.name, 360, 110};
inline constexpr Picture kMultiShine{"multi_shine.png", sheet::kMulti.name, 300, 300};
inline constexpr Picture kMultiItem{"multi_item.png", sheet::kMulti.name, 120, 120};
inline constexpr Picture kMultiPlus1{"multi_plus1.png", sheet::kMulti.name, 100, 44};
// Another file name with a hyphen that the constant does not show.
inline constexpr Picture kTextOpenAddmap{"text_open-addmap.png", sheet::kMulti.name, 380, 44};
inline constexpr Picture kVs{"vs.png", sheet::kMulti.name, 60, 44};
// The one entry of the flag sheet that kPictures lists, so findPicture("none.png") succeeds,
// whereas hasFlag("none") is false because no country code reads like that.
inline constexpr Picture kNone{"none.png", sheet::kFlag.name, kFlagWidth, kFlagHeight};

// --- agreement ---
inline constexpr Picture kNoticeCheck00{"notice_check_00.png", sheet::kAgree.name, 338, 69};
// Despite the paired names this is not a second state of the picture above: that one is 338 x 69,
// this one 35 x 34. Swapping one for the other would break the layout.
inline constexpr Picture kNoticeCheck01{"notice_check_01.png", sheet::kAgree.name, 35, 34};

// --- picture files ---
inline constexpr Picture kCIQuenral{"CI_quenral.png", nullptr, 320, 160};
// A null sheet means the name is a path to load as a file, not a frame to ask the sprite-frame
// cache for. At 56 x 56 it also differs in size from kClose.
inline constexpr Picture kCloseWebp{"close.webp", nullptr, 56, 56};
inline constexpr Picture kBtOptionGdprWebp{"bt_option_gdpr.webp", nullptr, 286, 62};
inline constexpr Picture kGdprLoadingWebp{"gdpr/loading.webp", nullptr, 64, 64};
// The two content pictures are 411 wide, so centred on this 451-wide board they keep a margin of
// 20 on either side.
inline constexpr Picture kGdprBoardWebp{"gdpr/board.webp", nullptr, 451, 440};
// The title and content pictures come in a gdpr and a notice version of equal size, so the same
// dialog can show either pair without being laid out again.
inline constexpr Picture kGdprTitleGdprWebp{"gdpr/title_gdpr.webp", nullptr, 320, 44};
inline constexpr Picture kGdprTitleNoticeWebp{"gdpr/title_notice.webp", nullptr, 320, 44};
inline constexpr Picture kGdprContentGdprWebp{"gdpr/content_gdpr.webp", nullptr, 411, 170};
inline constexpr Picture kGdprContentNoticeWebp{"gdpr/content_notice.webp", nullptr, 411, 170};
// The first agree button is 300 wide, the second 200 like the disagree, yes and no buttons. Two of
// the narrow ones side by side take 400 and fit the 451-wide board; a 300 beside a 200 does not.
inline constexpr Picture kGdprBtAgreeAWebp{"gdpr/bt_agree_a.webp", nullptr, 300, 64};
inline constexpr Picture kGdprBtAgreeBWebp{"gdpr/bt_agree_b.webp", nullptr, 200, 64};
inline constexpr Picture kGdprBtDisagreeWebp{"gdpr/bt_disagree.webp", nullptr, 200, 64};
inline constexpr Picture kGdprBtYesWebp{"gdpr/bt_yes.webp", nullptr, 200, 64};
inline constexpr Picture kGdprBtNoWebp{"gdpr/bt_no.webp", nullptr, 200, 64};
inline constexpr Picture kGdprLearnmoreWebp{"gdpr/learnmore.webp", nullptr, 120, 36};
inline constexpr Picture kGdprBtCloseWebp{"gdpr/bt_close.webp", nullptr, 44, 44};
}  // namespace pic

// Holds copies of the constants above. A constant left out here still compiles, but findPicture
// and pictureHeight do not see it, so a new picture needs a line in both places; array members are
// listed one by one. Pointers from findPicture lead into this table and not to the pic constants,
// so compare pictures by name, not by address.
inline constexpr Picture kPictures[] = {
    // --- shared by several screens ---
    pic::kBackbg,
    pic::kBack,
    pic::kClose,
    pic::kPopBack,  // dimming overlay, scaled 15 x 25 to the screen
    pic::kWindow,    // nine-slice, centre rectangle (18, 18, 12, 12)
    pic::kOk,
    pic::kMapX,
    pic::kTextEasy,
    pic::kTextNormal,
    pic::kTextHard,
    pic::kTextMaster,
    pic::kTextAddmap,
    pic::kSoundOn,
    pic::kSoundOff,
    pic::kShine,
    pic::kButtonGet,
    pic::kAddmap,
    pic::kOpenaddmap,
    pic::kLoading,
    pic::kColourMark[0],
    pic::kColourMark[1],
    pic::kColourMark[2],
    pic::kColourMark[3],
    pic::kColourMark[4],
    pic::kColourMark[5],
    pic::kColourMark[6],
    pic::kColourMark[7],
    pic::kColourMark[8],
    pic::kColourMark[9],
    pic::kColourMark[10],
    pic::kColourMark[11],
    pic::kColourMark[12],
    pic::kColourMark[13],
    pic::kColourMark[14],
    pic::kColourMark[15],

    // --- level map ---
    pic::kTop,
    pic::kTopStar,
    pic::kMap,
    pic::kLock,  // covers the whole tile: locked tiles read dimmer
    pic::kLockAddmap,
    pic::kMapStar0,
    pic::kMapStar1,
    pic::kSpot0,
    pic::kSpot1,
    pic::kOpenaddmapText,
    pic::kOpenaddmap00,
    pic::kOpenaddmap01,

    // --- title screen ---
    pic::kTitle,
    pic::kBar,
    pic::kMenuEasy,
    pic::kMenuNormal,
    pic::kMenuHard,
    pic::kMenuMaster,
    pic::kMenuAdd,
    pic::kMenuMulti,
    pic::kMenuAchieve,
    pic::kMenuMore,
    pic::kMenuLeader,
    pic::kMenuLock,
    pic::kOption,
    pic::kBottommore,
    pic::kBottomShare,
    pic::kBottomyoutube,
    pic::kBottomFace,
    pic::kBottomControl,
    pic::kSlide,
    pic::kSlideMulti,
    pic::kSlideAchieve,
    pic::kSlideLeader,
    pic::kSlideFriend,
    pic::kSlideInvite,
    pic::kSlideSignin,
    pic::kSlideSignout,
    pic::kTitleK,
    pic::kSlideMultiK,
    pic::kSlideAchieveK,
    pic::kSlideLeaderK,
    pic::kSlideFriendK,
    pic::kSlideInviteK,
    pic::kTitleJ,
    pic::kSlideMultiJ,
    pic::kSlideAchieveJ,
    pic::kSlideLeaderJ,
    pic::kSlideFriendJ,
    pic::kSlideInviteJ,
    // title dialogs
    pic::kReview,
    pic::kFacebook,
    pic::kEndYes,
    pic::kEndMore,
    pic::kEndNo,
    pic::kTextUnlockHard,
    pic::kTextUnlockMaster,
    pic::kPopX,
    pic::kPopStar,
    pic::kStar50,
    pic::kStar100,
    // daily attendance
    pic::kEveryday,
    pic::kAttenditem,
    pic::kPlusone,

    // --- game screen: board ---
    pic::kBoard,
    pic::kBoardLineV,
    pic::kBoardLineH,
    pic::kLine,
    pic::kCornerWhite,
    pic::kLineEnd,
    pic::kGrid,
    pic::kFill,
    pic::kCursorCircle,
    pic::kColorRed,
    pic::kColorBlue,
    pic::kColorYellow,
    pic::kColorGreen,
    pic::kColorOrange,
    pic::kColorPink,
    pic::kColorNavy,
    pic::kColorPurple,
    pic::kColorSky,
    pic::kColorBrown,
    pic::kColorGray,
    pic::kColorYgreen,
    pic::kColorApricot,
    pic::kColorClay,
    pic::kColorWpink,
    pic::kColorBgreen,
    // game screen: panel and top menu
    pic::kInfobox,
    pic::kMove,
    pic::kBest,
    pic::kPause,
    pic::kGameRetry,
    pic::kItem,
    pic::kBestNum[0],
    pic::kBestNum[1],
    pic::kBestNum[2],
    pic::kBestNum[3],
    pic::kBestNum[4],
    pic::kBestNum[5],
    pic::kBestNum[6],
    pic::kBestNum[7],
    pic::kBestNum[8],
    pic::kBestNum[9],
    pic::kMoveNum[0],
    pic::kMoveNum[1],
    pic::kMoveNum[2],
    pic::kMoveNum[3],
    pic::kMoveNum[4],
    pic::kMoveNum[5],
    pic::kMoveNum[6],
    pic::kMoveNum[7],
    pic::kMoveNum[8],
    pic::kMoveNum[9],
    // game screen: pause, result and clear
    pic::kMenu,
    pic::kRetry,
    pic::kContinue,
    pic::kButtonMenu,
    pic::kButtonRetry,
    pic::kButtonNext,
    pic::kClear,
    pic::kStar00,
    pic::kStar01,
    pic::kYes,
    pic::kNoBtn,
    pic::kOpenHard,
    pic::kOpenMaster,
    // game screen: dialog pictures
    pic::kGetitemText,
    pic::kGetitem,
    pic::kGetfreeText,
    pic::kGetFree[0],
    pic::kGetFree[1],
    pic::kGetFree[2],

    // --- versus ---
    pic::k5x5,
    pic::k6x6,
    pic::k7x7,
    pic::k5x5Cell,
    pic::k6x6Cell,
    pic::k7x7Cell,
    pic::kMultiClear,
    pic::kCursor5x5,
    pic::kCursor7x7,
    pic::kCount[0],
    pic::kCount[1],
    pic::kCount[2],
    pic::kWin,
    pic::kLose,
    pic::kMultiShine,
    pic::kMultiItem,
    pic::kMultiPlus1,
    pic::kTextOpenAddmap,
    pic::kVs,
    pic::kNone,

    // --- agreement ---
    pic::kNoticeCheck00,
    pic::kNoticeCheck01,

    // --- picture files ---
    pic::kCIQuenral,
    pic::kCloseWebp,
    pic::kBtOptionGdprWebp,
    pic::kGdprLoadingWebp,
    pic::kGdprBoardWebp,
    pic::kGdprTitleGdprWebp,
    pic::kGdprTitleNoticeWebp,
    pic::kGdprContentGdprWebp,
    pic::kGdprContentNoticeWebp,
    pic::kGdprBtAgreeAWebp,
    pic::kGdprBtAgreeBWebp,
    pic::kGdprBtDisagreeWebp,
    pic::kGdprBtYesWebp,
    pic::kGdprBtNoWebp,
    pic::kGdprLearnmoreWebp,
    pic::kGdprBtCloseWebp,
};

// The way to tell effects from music when walking kSounds: the paths do not show it, since both
// kinds sit under snd/ and end in .ogg.
enum class SoundKind { Effect, Music };

struct Sound {
  // Refers to one of the sfx arrays below, which live as long as the program, so the pointer may
  // be kept.
  const char* path;
  SoundKind kind;
};

// Every sound by name.
namespace sfx {
// Arrays instead of pointers, so the length is part of the type and the name can be used in
// constant expressions. A new sound needs a second entry in kSounds, with its kind; a name that
// stands here alone is missed by code that walks that table.
inline constexpr char kAttendance[] = "snd/attendance.ogg";
inline constexpr char kButton[] = "snd/button.ogg";
inline constexpr char kClearStar[] = "snd/clear_star.ogg";
inline constexpr char kConnectEnd[] = "snd/connect_end.ogg";
inline constexpr char kConnectStart[] = "snd/connect_start.ogg";
inline constexpr char kError[] = "snd/error.ogg";
inline constexpr char kFill[] = "snd/fill.ogg";
inline constexpr char kMultiLose[] = "snd/multi_lose.ogg";
inline constexpr char kMultiWin[] = "snd/multi_win.ogg";
inline constexpr char kNetIntro[] = "snd/net_intro.ogg";
inline constexpr char kPage[] = "snd/page.ogg";
inline constexpr char kRefresh[] = "snd/refresh.ogg";
inline constexpr char kUsehint[] = "snd/usehint.ogg";
// This name and the next are the two that kSounds marks as Music; the ones before are effects.
inline constexpr char kMain[] = "snd/main.ogg";
inline constexpr char kStageSelect[] = "snd/stage_select.ogg";
}  // namespace sfx

// Effects in the order start-up preloads them, then the two music tracks.
inline constexpr Sound kSounds[] = {
    {sfx::kAttendance, SoundKind::Effect},
    {sfx::kButton, SoundKind::Effect},
    {sfx::kClearStar, SoundKind::Effect},
    {sfx::kConnectEnd, SoundKind::Effect},
    {sfx::kConnectStart, SoundKind::Effect},
    {sfx::kError, SoundKind::Effect},
    {sfx::kFill, SoundKind::Effect},
    {sfx::kMultiLose, SoundKind::Effect},
    {sfx::kMultiWin, SoundKind::Effect},
    {sfx::kNetIntro, SoundKind::Effect},
    {sfx::kPage, SoundKind::Effect},
    {sfx::kRefresh, SoundKind::Effect},
    {sfx::kUsehint, SoundKind::Effect},
    {sfx::kMain, SoundKind::Music},
    {sfx::kStageSelect, SoundKind::Music},
};

// The committed terms text, copied into the output so both asset folders hold it.
inline constexpr const char* kTermsText = "raw/agree_k.xml";

// The sixteen flow colours, in colour-index order, with their dot pictures.
struct FlowColour {
  // Repeats the file name as a literal with no link to the kColor constants, so a renamed dot has
  // to be changed here as well. Passing it to findPicture gives the size and the sheet.
  const char* dot;
  // Channels run from 0 to 255. In the braced table below, a constant outside that range does not
  // compile.
  unsigned char r, g, b;
};
// The position is the colour index that ties this table to kColourMark: index 2 is yellow here,
// with 237, 223, 68, and mark_yellow.png there. Moving a row in one table alone would pair a dot
// with the wrong mark. With the length fixed at 16, a further row is a compile error, while a
// missing one would leave an entry with a null dot.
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

// Worked out from the table, so adding a picture needs no second edit. It counts none.png but none
// of the country flags.
inline constexpr std::size_t kPictureCount = sizeof(kPictures) / sizeof(kPictures[0]);

// The listed picture of that name (flags excepted), or null.
constexpr const Picture* findPicture(std::string_view name) {
  // A plain walk from the front that compares the full text, so "back.png" does not match
  // "backbg.png". The result points into a table that lives as long as the program and needs no
  // release.
  for (const Picture& p : kPictures)
    if (name == p.name) return &p;
  // Reached for misspelt names and for flags such as "kr.png", so callers must test the result
  // before they read a size from it.
  return nullptr;
}

// Whether "xx.png" exists in gfx/flag for this lower-case code.
constexpr bool hasFlag(std::string_view code) {
  // Takes the bare code without ".png". The comparison covers the whole length, so "k" does not
  // match "kr".
  for (const char* c : kFlagCodes)
    if (code == c) return true;
  // Also the answer for an empty or an upper-case code.
  return false;
}

// Compile-time size checks go through plain numbers: sanitizer builds do not fold pointer tests.
constexpr int pictureHeight(std::string_view name) {
  // Does the same walk as findPicture but hands back a number, so that a static_assert can use it
  // without testing a pointer.
  for (const Picture& p : kPictures)
    if (name == p.name) return p.height;
  // A value no real picture has. In the check below a renamed or removed board would give -1 - 6 =
  // -7, which is under 478, so the build stops instead of passing unnoticed.
  return -1;
}

// With the current height this reads 492 - 6 = 486, which clears 478 by 8. The board picture could
// shrink to 484 before the build fails.
static_assert(pictureHeight("board.png") - 6 >= 478,
              "the board frame must hold the play area below its top edge less 6");
// A sheet's property list is its name plus ".plist".
constexpr bool plistMatches(const SheetFile& f) {
  // For "gfx/map" the lengths are 7 and 13, the front 7 characters agree and the rest is ".plist",
  // so the pair passes.
  std::string_view name(f.name), plist(f.plist);
  // The 6 is the length of ".plist". The length test has to come first: it guarantees that both
  // substr calls start inside the text, where a start past the end would throw.
  return plist.size() == name.size() + 6 && plist.substr(0, name.size()) == name &&
         plist.substr(name.size()) == ".plist";
}
// Names five sheets one by one, so a newly added sheet is not checked until it is put in this list
// too.
static_assert(plistMatches(sheet::kCommon) && plistMatches(sheet::kTitle1) &&
                  plistMatches(sheet::kGame1) && plistMatches(sheet::kMulti) &&
                  plistMatches(sheet::kAgree),
              "sheet property lists");
// Evaluated while compiling: dropping one of these three codes from kFlagCodes stops the build.
static_assert(hasFlag("kr") && hasFlag("jp") && hasFlag("us"), "flags of the main markets");

}  // namespace tessalin::assets
