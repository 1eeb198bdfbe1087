// The pictures that carry words. assetgen paints each of them once more for every language but
// English, with the same name and size, into that language's folder (bridge/PictureWords.h): a
// frame into lang/CODE/gfx/SHEET.plist, holding only these frames of the sheet, a picture file
// into lang/CODE/PATH. The game finds them there first and falls back to the English ones.
#pragma once

#include "assetnames/AssetNames.h"

namespace tessalin::assets {

inline constexpr Picture kWordPictures[] = {
    // shared
    pic::kOk, pic::kTextEasy, pic::kTextNormal, pic::kTextHard, pic::kTextMaster, pic::kTextAddmap,
    pic::kSoundOn, pic::kSoundOff, pic::kButtonGet, pic::kAddmap, pic::kOpenaddmap,
    // level map
    pic::kOpenaddmapText, pic::kOpenaddmap00, pic::kOpenaddmap01,
    // title
    pic::kMenuEasy, pic::kMenuNormal, pic::kMenuHard, pic::kMenuMaster, pic::kMenuAdd,
    pic::kMenuMulti, pic::kMenuAchieve, pic::kMenuMore, pic::kMenuLeader, pic::kBottommore,
    pic::kBottomShare, pic::kBottomyoutube, pic::kBottomFace, pic::kBottomControl,
    pic::kSlideMulti, pic::kSlideAchieve, pic::kSlideLeader, pic::kSlideFriend, pic::kSlideInvite,
    pic::kSlideSignin, pic::kSlideSignout,
    // title dialogs and attendance
    pic::kReview, pic::kFacebook, pic::kEndYes, pic::kEndMore, pic::kEndNo, pic::kTextUnlockHard,
    pic::kTextUnlockMaster, pic::kEveryday, pic::kPlusone,
    // game screen
    pic::kMove, pic::kBest, pic::kMenu, pic::kRetry, pic::kContinue, pic::kButtonMenu,
    pic::kButtonRetry, pic::kButtonNext, pic::kClear, pic::kYes, pic::kNoBtn, pic::kOpenHard,
    pic::kOpenMaster, pic::kGetitemText, pic::kGetitem, pic::kGetfreeText, pic::kGetFree[0],
    pic::kGetFree[1], pic::kGetFree[2],
    // versus
    pic::kMultiClear, pic::kWin, pic::kLose, pic::kTextOpenAddmap,
    // picture files: the options' privacy button and the consent notice
    pic::kBtOptionGdprWebp, pic::kGdprTitleGdprWebp, pic::kGdprTitleNoticeWebp,
    pic::kGdprContentGdprWebp, pic::kGdprContentNoticeWebp, pic::kGdprBtAgreeAWebp,
    pic::kGdprBtAgreeBWebp, pic::kGdprBtDisagreeWebp, pic::kGdprBtYesWebp, pic::kGdprBtNoWebp,
    pic::kGdprLearnmoreWebp,
};

// Whether the picture of that name carries words.
constexpr bool carriesWords(std::string_view name) {
  for (const Picture& p : kWordPictures)
    if (name == p.name) return true;
  return false;
}

}  // namespace tessalin::assets
