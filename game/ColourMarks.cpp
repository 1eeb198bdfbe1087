// Colour marks: a shape of its own for each flow colour on both of its dots and, faintly, on the
// head of the pipe being drawn, for players who cannot tell every colour apart. The marks are
// extra sprites only; the rules, the sounds and the saves never see them.
#include "state/ColourMarks.h"
#include "globals/Globals.h"
#include "engine/render/Renderer.h"
#include "game/BoardLayer.h"
#include "assetnames/AssetNames.h"

using namespace engine;
namespace pic = tessalin::assets::pic;

namespace {
// How strongly the head shows its mark: enough to name the colour being drawn, little enough
// not to be taken for a dot.
constexpr uint8_t kHeadMarkOpacity = 120;
// The head is a disc as wide as the pipe; its mark spans this share of it, so it sits inside the
// pipe's round end instead of hanging over it.
constexpr float kHeadMarkSpan = 0.8f;

// The head marker lies under the pipes and washes, where a mark would be lost, so the head's
// mark is a sprite of its own above them that takes the marker's place and size as it is drawn.
// The stroke rules move only the marker.
class HeadMark : public Sprite {
 public:
  bool init(Node* head, const char* frame) {
    head_ = head;
    setSpriteFrame(frame);
    fit_ = kHeadMarkSpan * head->getContentSize().width / getContentSize().width;
    // What the marker does, the mark shows: a change to the marker redraws the mark.
    setFollowing(head);
    return true;
  }
  void visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity,
             Color3B parentColor) override {
    if (!isVisible() || !head_->isVisible()) {
      // Hidden with the marker: what it drew is gone from the frame.
      if (r.isMeasuring()) forgetDrawn();
      return;
    }
    setPosition(head_->getPosition());
    setScale(head_->getScaleX() * fit_);
    Sprite::visit(r, parentToWorld, parentOpacity, parentColor);
  }

 private:
  const Node* head_ = nullptr;
  float fit_ = 1;  // the mark's scale to the head's
};
}  // namespace

void BoardLayer::game_buildColourMarks() {
  for (int k = 0; k < m_board.m_nMaxColor; ++k) {
    const char* frame = pic::kColourMark[k].name;
    for (int e = 0; e < 2; ++e) {
      // A child of the dot, so it follows the dot's place, size, pop and visibility.
      Sprite* dot = m_pDot[k][e];
      Sprite* mark = Sprite::createWithSpriteFrameName(frame);
      const Size size = dot->getContentSize();
      mark->setPosition(size.width / 2, size.height / 2);
      dot->addChild(mark);
      m_pDotMark[k][e] = mark;
    }
    m_pHeadMark[k] = createAutoreleased<HeadMark>(m_pFlowHead[k], frame);
    m_pHeadMark[k]->setOpacity(kHeadMarkOpacity);
    addChild(m_pHeadMark[k], 6);
  }
  game_showColourMarks();
}

void BoardLayer::game_showColourMarks() {
  const bool on = ex_bColourMarks != 0;
  for (int k = 0; k < m_board.m_nMaxColor; ++k) {
    for (Sprite* mark : m_pDotMark[k])
      if (mark) mark->setVisible(on);
    if (m_pHeadMark[k]) m_pHeadMark[k]->setVisible(on);
  }
}

void BoardLayer::game_switchColourMarks() {
  colourMarksWrite(ex_bColourMarks == 0);
  game_showColourMarks();
}
