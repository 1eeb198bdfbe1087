/*
 * Checks how actions change a node as frames pass: reaching targets, running in sequence or
 * together, reversing, repeating and being stopped. Each test attaches a node to the scene, starts
 * an action and steps the frames by hand. A default frame lasts 1/60 s, and the first one only
 * starts the action at time 0, so frame counts need one extra.
 */
#include <vector>

#include "EngineFixture.h"
#include "engine/action/Action.h"

using namespace engine;

namespace {

class ActionTest : public EngineFixture {
 protected:
  Node* node() {
    Node* n = Node::create();
    scene->addChild(n);
    return n;
  }
};

TEST_F(ActionTest, MoveToReachesItsTargetAfterItsDuration) {
  Node* n = node();
  n->setPosition(0, 0);
  n->runAction(MoveTo::create(0.5f, Vec2(100, 50)));
  frame();  // the first step starts the action at t = 0
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));
  // 15 frames are 0.25 s, half of the 0.5 s duration, so x is half of 100.
  frames(15);
  EXPECT_NEAR(n->getPositionX(), 50, 0.5);
  frames(15);
  EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 50, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, SequenceRunsStepsInOrderAndCallsBackOnce) {
  Node* n = node();
  std::vector<int> calls;
  // Each callback records the state left by the step before it: x = 10 after the move, and scale 2
  // times 10 = 20 after the scaling. Adding 0.5 rounds the value before int cuts it off.
  n->runAction(Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)),
                                CallFunc::create([&] { calls.push_back(int(n->getPositionX() + 0.5f)); }),
                                DelayTime::create(0.2f), ScaleTo::create(0.1f, 2.f),
                                CallFunc::create([&] { calls.push_back(int(n->getScale() * 10 + 0.5f)); })));
  frames(40);
  EXPECT_EQ(calls, (std::vector<int>{10, 20}));
  frames(40);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ActionTest, SequenceWithALongFrameStillFiresEveryCallback) {
  Node* n = node();
  int calls = 0;
  n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }),
                                DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })));
  frame();
  // A single step of 1 s passes the end of the whole 0.2 s sequence, so both callbacks must fire
  // within it.
  frame(1.0f);
  EXPECT_EQ(calls, 2);
}

TEST_F(ActionTest, ReverseUndoesRelativeActions) {
  Node* n = node();
  n->setPosition(10, 10);
  n->setRotation(30);
  auto* move = MoveBy::create(0.3f, Vec2(40, -20));
  auto* turn = RotateBy::create(0.3f, 90);
  // Both halves take 0.3 s, 36 frames together, so 60 frames are enough to come back to the start.
  n->runAction(Sequence::create(Spawn::create(move, turn), Spawn::create(move->reverse(), turn->reverse())));
  frames(60);
  EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 10, 1e-3);
  EXPECT_NEAR(n->getRotation(), 30, 1e-3);
}

TEST_F(ActionTest, ReverseOfSequenceRunsBackwards) {
  Node* n = node();
  std::vector<int> order;
  auto* seq = Sequence::create(CallFunc::create([&] { order.push_back(1); }), DelayTime::create(0.1f),
                               CallFunc::create([&] { order.push_back(2); }));
  n->runAction(seq->reverse());
  frames(20);
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(ActionTest, RepeatForeverKeepsItsRhythm) {
  Node* n = node();
  n->runAction(RepeatForever::create(RotateBy::create(0.4f, 45)));
  // The angle is not wrapped at 360: ten rounds of 45 add up to 450. Time lost at the end of each
  // round would add up and show here.
  frames(1 + 24 * 10);  // ten rounds of 0.4 s after the starting step
  EXPECT_NEAR(n->getRotation(), 450, 1.0);
}

TEST_F(ActionTest, StoppingActionsAndRemovingTheNode) {
  Node* n = node();
  auto* a = n->runAction(MoveBy::create(1, Vec2(100, 0)));
  a->setTag(7);
  n->runAction(RotateBy::create(1, 90));
  EXPECT_EQ(n->getNumberOfRunningActions(), 2);
  EXPECT_EQ(n->getActionByTag(7), a);
  n->stopActionByTag(7);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  // The scene may have held the last reference, so n must not be used after this.
  n->removeFromParent();
  frames(10);  // the removed node's action must not run on freed memory
  SUCCEED();
}

TEST_F(ActionTest, CallbackThatStopsAllActionsOfItsNode) {
  Node* n = node();
  bool second = false;
  // The node's actions are stopped while its sequence is still being stepped. Both callbacks take
  // no time, so without the stop the second would follow in the same run.
  n->runAction(Sequence::create(CallFunc::create([n] { n->stopAllActions(); }),
                                CallFunc::create([&] { second = true; })));
  frames(3);
  EXPECT_FALSE(second);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RemoveSelfDropsTheNodeAtTheEnd) {
  Node* n = node();
  n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
  frames(10);
  // Only the scene is asked, since n may already be gone; the 0.1 s delay is over after 6 of the
  // 10 frames.
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
