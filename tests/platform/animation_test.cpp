// Clips (sampling, slerp, refused keys) and the animation player (looping, end events, speed,
// restarts, stops, copies, hidden players).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/content/scene_loader.h"
#include "platform/motion/animation_player.h"
#include "platform/motion/animation_system.h"
#include "support/log_capture.h"
#include "support/command.h"
#include "support/log_capture.h"
#include "support/recorder.h"
#include "support/temp_dir.h"

namespace {

using Channel = kel::AnimationChannel;
// Every test steps the scene by this fixed frame, so expected times are frame counts: Run(15) is
// 0.25 s, Run(30) is 0.5 s and Run(60) is 1 s.
constexpr float kDt = 1.0f / 60.0f;

// Nothing is checked here, so a test can build a broken channel (two times with one value, say)
// and leave the judging to AnimationClip::AddChannel.
Channel Keys(std::string target, Channel::Property property, std::vector<float> times, std::vector<glm::vec4> values,
             Channel::Interpolation interpolation = Channel::Interpolation::Linear) {
  Channel c;
  c.target = std::move(target);
  c.property = property;
  c.interpolation = interpolation;
  c.times = std::move(times);
  c.values = std::move(values);
  return c;
}

// Channel values are four wide whatever the property; for positions and scales the fourth number
// is only padding.
glm::vec4 V(float x, float y, float z) { return {x, y, z, 0.0f}; }
// Keeps the components in x, y, z, w order and does not normalise, which lets tests negate or
// scale the result to write the same rotation in another way.
glm::vec4 Q(const kel::Quat& q) { return {q.x, q.y, q.z, q.w}; }
kel::Quat Yaw(float degrees) { return kel::AngleAxis(degrees, {0, 1, 0}); }

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling: 90 degrees apart gives 0.7071, acos gives 45, and the result is 90. The absolute value
// makes q and -q count as one rotation. Without the min, a dot rounded just above 1 would turn
// acos into a NaN.
float Angle(const kel::Quat& a, const kel::Quat& b) {
  return 2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))) * kel::kRadToDeg;
}

TEST(AnimationClip, SamplesBetweenKeysAndClampsOutside) {
  const Channel linear = Keys("A", Channel::Property::Position, {0.0f, 1.0f, 2.0f}, {V(0, 0, 0), V(2, 0, 0), V(2, 4, 0)});
  const Channel step = Keys("A", Channel::Property::Scale, {0.0f, 1.0f, 2.0f}, {V(1, 1, 1), V(2, 2, 2), V(3, 3, 3)},
                            Channel::Interpolation::Step);
  struct Case {
    float time;
    kel::Vec3 linear, step;
  };
  // At 1.75 the linear channel is three quarters of the way from (2, 0, 0) to (2, 4, 0), so y is
  // 3, while the step channel still holds its key of time 1. The times -1 and 9 lie outside the
  // keys and take the first and last value.
  const Case cases[] = {{-1.0f, {0, 0, 0}, {1, 1, 1}}, {0.0f, {0, 0, 0}, {1, 1, 1}}, {0.5f, {1, 0, 0}, {1, 1, 1}},
                        {1.0f, {2, 0, 0}, {2, 2, 2}},  {1.75f, {2, 3, 0}, {2, 2, 2}}, {2.0f, {2, 4, 0}, {3, 3, 3}},
                        {9.0f, {2, 4, 0}, {3, 3, 3}}};
  for (const Case& c : cases) {
    EXPECT_TRUE(kel::Approximately(kel::AnimationClip::SampleVector(linear, c.time), c.linear)) << c.time;
    // Stepped values are copied from a key and never blended, so they can be compared exactly.
    EXPECT_EQ(kel::AnimationClip::SampleVector(step, c.time), c.step) << c.time;
  }
  // Two keys at one time make a jump: just before it the first value, at it the second.
  const Channel jump = Keys("A", Channel::Property::Position, {0.0f, 1.0f, 1.0f, 2.0f}, {V(0, 0, 0), V(1, 0, 0), V(5, 0, 0), V(5, 0, 0)});
  EXPECT_NEAR(kel::AnimationClip::SampleVector(jump, 0.999f).x, 0.999f, 1e-4f);
  EXPECT_EQ(kel::AnimationClip::SampleVector(jump, 1.0f).x, 5.0f);
}

TEST(AnimationClip, RotationsSlerpTheShortWayAtConstantSpeed) {
  // Keys 0 -> 120 degrees of yaw, the second written as its negative (the same rotation).
  const Channel turn = Keys("A", Channel::Property::Rotation, {0.0f, 1.0f}, {Q(Yaw(0)), -Q(Yaw(120))});
  // Constant speed means a quarter of the time gives a quarter of the angle, 30 degrees. A
  // normalised linear blend would give about 27.8 at that point, far outside the tolerance of
  // 0.05. Blending towards the negated key without flipping it would go the long way round.
  for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
    const kel::Quat q = kel::AnimationClip::SampleRotation(turn, t);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    EXPECT_NEAR(Angle(q, Yaw(120.0f * t)), 0.0f, 0.05f) << t;
  }
  // Slerp itself: short way, constant speed, and near-equal rotations without a division by ~0.
  EXPECT_NEAR(Angle(kel::Slerp(Yaw(350), Yaw(10), 0.5f), Yaw(0)), 0.0f, 0.05f);
  EXPECT_NEAR(Angle(kel::Slerp(Yaw(0), Yaw(90), 1.0f / 3.0f), Yaw(30)), 0.0f, 0.05f);
  // For rotations this close the dot product rounds to 1 in a float, so the angle and its sine
  // come out as 0. The plain slerp formula would then divide 0 by 0.
  const kel::Quat tiny = kel::Slerp(Yaw(0), Yaw(0.001f), 0.5f);
  EXPECT_TRUE(std::isfinite(tiny.w));
  EXPECT_NEAR(glm::length(tiny), 1.0f, 1e-6f);
}

TEST(AnimationClip, RefusesUnusableKeys) {
  // A NaN compares false with everything, so a check that only looks for a time smaller than the
  // one before would let it through.
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    Channel channel;
  };
  // Each channel has one thing wrong with it. The all-zero rotation is refused because it has no
  // length to be normalised by.
  const Case cases[] = {
      {"no keys", Keys("A", Channel::Property::Position, {}, {})},
      {"counts differ", Keys("A", Channel::Property::Position, {0, 1}, {V(0, 0, 0)})},
      {"times fall", Keys("A", Channel::Property::Position, {0, 2, 1}, {V(0, 0, 0), V(0, 0, 0), V(0, 0, 0)})},
      {"time not a number", Keys("A", Channel::Property::Position, {0, nan}, {V(0, 0, 0), V(0, 0, 0)})},
      {"value not a number", Keys("A", Channel::Property::Scale, {0}, {V(nan, 1, 1)})},
      {"zero rotation", Keys("A", Channel::Property::Rotation, {0}, {glm::vec4(0.0f)})},
  };
  for (const Case& c : cases) {
    // A new clip for each case, so the empty channel list below shows that the refused channel
    // left nothing behind.
    kel::AnimationClip clip("m#c", false);
    std::string error;
    EXPECT_FALSE(clip.AddChannel(c.channel, error)) << c.name;
    // The message has to name the channel's target in quotes, so that the bad channel can be found
    // in a larger clip.
    EXPECT_NE(error.find("\"A\""), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(clip.Channels().empty());
  }
  kel::AnimationClip clip("m#c", false);
  std::string error;
  // The first key is three times too long but still has a direction, so it is accepted and stored
  // at length 1.
  ASSERT_TRUE(clip.AddChannel(Keys("A", Channel::Property::Rotation, {0, 0.5f}, {Q(Yaw(0)) * 3.0f, Q(Yaw(90))}), error));
  EXPECT_NEAR(glm::length(clip.Channels()[0].values[0]), 1.0f, 1e-6f);  // rotation keys are normalised
  // The clip is as long as its last key time.
  EXPECT_EQ(clip.Length(), 0.5f);
}

// A model root "Model" with "Body/Arm" below it and a player holding:
//   m#slide: loops, Body moves x 0 -> 1 over 1 s;
//   m#once:  plays once, Arm turns 0 -> 90 degrees of yaw over 0.5 s;
//   m#grow:  plays once, Body's scale 1 -> 3 over 0.5 s, and a key for an object that is missing.
class Player : public ::testing::Test {
 protected:
  // Channel targets are paths that start below the object holding the player, so the arm is
  // "Body/Arm" and "Model" is not part of the name.
  void SetUp() override {
    root = scene.CreateObject("Model");
    body = scene.CreateObject("Body", root);
    arm = scene.CreateObject("Arm", body);
    player = root->AddComponent<kel::AnimationPlayer>();
    Add("m#slide", true, Keys("Body", Channel::Property::Position, {0, 1}, {V(0, 0, 0), V(1, 0, 0)}));
    Add("m#once", false, Keys("Body/Arm", Channel::Property::Rotation, {0, 0.5f}, {Q(Yaw(0)), Q(Yaw(90))}));
    // Built by hand because Add makes clips of a single channel and this one needs two.
    auto grow = std::make_shared<kel::AnimationClip>("m#grow", false);
    std::string error;
    ASSERT_TRUE(grow->AddChannel(Keys("Body", Channel::Property::Scale, {0, 0.5f}, {V(1, 1, 1), V(3, 3, 3)}), error));
    // No object has this path, yet both AddChannel and AddClip take it. A missing target is only
    // passed over when the clip plays.
    ASSERT_TRUE(grow->AddChannel(Keys("Body/Gone", Channel::Property::Position, {0}, {V(7, 7, 7)}), error));
    ASSERT_TRUE(player->AddClip(grow));
  }
  // A failed ASSERT returns from this helper alone, not from SetUp; GoogleTest then skips the test
  // body because SetUp had a fatal failure.
  void Add(const char* name, bool loop, Channel channel) {
    auto clip = std::make_shared<kel::AnimationClip>(name, loop);
    std::string error;
    ASSERT_TRUE(clip->AddChannel(std::move(channel), error)) << error;
    ASSERT_TRUE(player->AddClip(clip));
  }
  // Time moves only through whole scene frames, so the tests cover the path by which the scene
  // drives the player, not a direct call to it.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) scene.Frame(kDt);
  }
  // The clip must be one the player holds, since State gives null for an unknown name. Each
  // counter has its own allocation: the subscription keeps its address, which would go stale if
  // the ints lay in the vector and it grew.
  int* CountEnds(const char* clip) {
    ends.push_back(std::make_unique<int>(0));
    player->State(clip)->ended.Subscribe(ends.back().get(), [](void* n) { ++*static_cast<int*>(n); });
    return ends.back().get();
  }
  float BodyX() const { return body->transform().LocalPosition().x; }

  kel::Scene scene;
  // Plain pointers into the scene, which owns the objects. They stay good because no test destroys
  // the model itself.
  kel::SceneObject *root = nullptr, *body = nullptr, *arm = nullptr;
  kel::AnimationPlayer* player = nullptr;
  std::vector<std::unique_ptr<int>> ends;
};

TEST_F(Player, LoopingClipWrapsAndNeverEnds) {
  int* ended = CountEnds("m#slide");
  // A pose the clip never has, so the check after Play can only pass if Play itself applies the
  // first keys, before any frame.
  body->transform().SetLocalPosition({5, 5, 5});
  kel::AnimationState* s = player->Play("m#slide");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(body->transform().LocalPosition(), kel::Vec3(0, 0, 0));  // first keys at once
  Run(30);
  EXPECT_NEAR(s->Time(), 0.5f, 1e-4f);
  EXPECT_NEAR(BodyX(), 0.5f, 1e-4f);
  Run(45);  // 1.25 s in all
  // 75 frames make 1.25 s; less one length of 1 s, that leaves 0.25. Wrapping keeps the remainder
  // instead of starting again from 0.
  EXPECT_NEAR(s->Time(), 0.25f, 1e-4f);
  EXPECT_NEAR(BodyX(), 0.25f, 1e-4f);
  EXPECT_TRUE(player->IsPlaying("m#slide"));
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(*ended, 0);
}

TEST_F(Player, ClipPlayedOnceEndsOnceAndHoldsItsLastKeys) {
  int* ended = CountEnds("m#once");
  kel::AnimationState* s = player->Play("m#once");
  // 29 frames are about 0.483 s, one frame short of the end.
  Run(29);
  EXPECT_EQ(*ended, 0);
  EXPECT_TRUE(player->IsPlaying("m#once"));
  Run(1);  // 30 frames make 0.5 s
  EXPECT_EQ(*ended, 1);
  EXPECT_FALSE(player->IsPlaying("m#once"));
  EXPECT_FALSE(player->IsPlaying());
  // Compared exactly: the time has to rest on the clip's length, not on a rounded sum of thirty
  // steps.
  EXPECT_EQ(s->Time(), 0.5f);
  EXPECT_NEAR(Angle(arm->transform().LocalRotation(), Yaw(90)), 0.0f, 0.05f);
  Run(60);
  EXPECT_EQ(*ended, 1);
  EXPECT_NEAR(Angle(arm->transform().LocalRotation(), Yaw(90)), 0.0f, 0.05f);
  // Played again, it ends again, once.
  player->Play("m#once");
  // Ten frames more than the clip needs, so a second event after the end would show up in the
  // count.
  Run(40);
  EXPECT_EQ(*ended, 2);
}

TEST_F(Player, SpeedScalesTimeAndSurvivesPlay) {
  kel::AnimationState* s = player->State("m#slide");
  s->speed = 2.0f;
  player->Play("m#slide");
  // 15 frames at double speed cover 0.5 s of the clip.
  Run(15);
  EXPECT_NEAR(s->Time(), 0.5f, 1e-4f);
  // Speed 0 freezes the time but does not stop the clip.
  s->speed = 0.0f;
  Run(10);
  EXPECT_NEAR(s->Time(), 0.5f, 1e-4f);
  s->speed = 0.5f;
  player->Play("m#slide");  // a restart keeps the speed
  // Half speed over 30 frames gives 0.25; had Play reset the speed to 1, the time would be 0.5.
  Run(30);
  EXPECT_NEAR(s->Time(), 0.25f, 1e-4f);
  // Backwards, a clip played once ends at its start.
  int* ended = CountEnds("m#once");
  kel::AnimationState* once = player->Play("m#once");
  Run(15);
  once->speed = -1.0f;
  // 15 frames forwards and 14 back leave the clip one frame from its start. The two frames that
  // follow reach 0 with one to spare for rounding.
  Run(14);
  EXPECT_EQ(*ended, 0);
  Run(2);
  EXPECT_EQ(*ended, 1);
  EXPECT_EQ(once->Time(), 0.0f);
}

TEST_F(Player, PlayRestartsAndSwitchesWithoutEndEvents) {
  int* once_ended = CountEnds("m#once");
  kel::AnimationState* once = player->Play("m#once");
  Run(20);
  EXPECT_EQ(player->Play("m#once"), once);  // restart: back to the first keys
  EXPECT_EQ(once->Time(), 0.0f);
  EXPECT_NEAR(Angle(arm->transform().LocalRotation(), Yaw(0)), 0.0f, 0.05f);
  // 20 frames before the restart and 20 after make 40, more than the 30 the clip lasts. It would
  // have ended by now had the restart not set the time back.
  Run(20);
  EXPECT_EQ(*once_ended, 0);
  player->Play("m#slide");  // another clip: the first stops where it is, no end event
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_FALSE(player->IsPlaying("m#once"));
  EXPECT_TRUE(player->IsPlaying("m#slide"));
  Run(60);
  EXPECT_EQ(*once_ended, 0);
  // The stopped state keeps the time it had reached, 20 frames or about 0.333 s, although 60 more
  // frames have run.
  EXPECT_NEAR(once->Time(), 20.0f * kDt, 1e-4f);
}

TEST_F(Player, StopHoldsThePoseAndRaisesNothing) {
  int* ended = CountEnds("m#once");
  kel::AnimationState* s = player->Play("m#once");
  Run(15);
  // Taken half way through the turn, at about 45 degrees, so both a jump to the end and a return
  // to the start would be noticed.
  const kel::Quat pose = arm->transform().LocalRotation();
  s->Stop();
  EXPECT_FALSE(player->IsPlaying());
  Run(60);
  EXPECT_EQ(arm->transform().LocalRotation(), pose);
  EXPECT_EQ(*ended, 0);
  player->Play("m#slide");
  player->State("m#once")->Stop();  // not the one playing: nothing happens
  EXPECT_TRUE(player->IsPlaying("m#slide"));
  player->Stop();
  EXPECT_FALSE(player->IsPlaying("m#slide"));
  // No frame has run since the clip was started, so x is still 0. Ten more frames of playing would
  // bring it to about 0.167.
  const float x = BodyX();
  Run(10);
  EXPECT_EQ(BodyX(), x);
}

// Its handler changes the player from inside the end event: it clears the subscribers of the event
// being raised and starts another clip. The player has to withstand both.
struct Jumper : kel::Component {
  kel::AnimationPlayer* player = nullptr;
  void Landed() {
    player->State("m#once")->ended.Clear();
    player->Play("m#slide");
  }
};

TEST_F(Player, EndEventMayPlayTheNextClipWhichStartsNextFrame) {
  auto* jumper = root->AddComponent<Jumper>();
  jumper->player = player;
  player->Play("m#once")->ended.Subscribe<&Jumper::Landed>(jumper);
  // The first clip ends on the 30th frame and the handler starts the second within that same
  // frame. The new clip is not advanced by what is left of it, so its time is exactly 0 until the
  // next one.
  Run(30);
  kel::AnimationState* slide = player->State("m#slide");
  EXPECT_TRUE(player->IsPlaying("m#slide"));
  EXPECT_EQ(slide->Time(), 0.0f);
  Run(1);
  EXPECT_NEAR(slide->Time(), kDt, 1e-6f);
  EXPECT_FALSE(player->State("m#once")->ended.HasSubscribers());
}

TEST_F(Player, UnknownClipsAndMissingObjectsAreSkipped) {
  test::LogCapture log;
  // Something must be playing first, to show that a failed Play leaves the current clip alone.
  player->Play("m#slide");
  EXPECT_EQ(player->Play("m#nothing"), nullptr);
  EXPECT_EQ(player->Play("m#nothing"), nullptr);
  EXPECT_EQ(player->State("m#nothing"), nullptr);
  EXPECT_TRUE(player->IsPlaying("m#slide"));
  // Two calls of Play and one of State ask for the unknown name, yet it may appear in the log only
  // once.
  int lines = 0;
  for (const std::string& l : log.Texts()) lines += l.find("m#nothing") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_FALSE(player->AddClip(std::make_shared<kel::AnimationClip>("m#slide", false)));
  // A channel whose object does not exist is skipped; the others play.
  player->Play("m#grow");
  // 0.25 s is half of the clip, so a scale going from 1 to 3 stands at 2.
  Run(15);
  EXPECT_NEAR(body->transform().LocalScale().x, 2.0f, 1e-4f);
}

TEST_F(Player, HiddenPlayersPauseAndCopiesPlayOnTheirOwn) {
  kel::AnimationState* s = player->Play("m#slide");
  Run(6);
  root->SetActive(false);
  Run(30);
  EXPECT_NEAR(s->Time(), 0.1f, 1e-4f);
  root->SetActive(true);
  // The clip goes on from 0.1 and reaches 0.2. If the 30 hidden frames had counted, it would be at
  // 0.7.
  Run(6);
  EXPECT_NEAR(s->Time(), 0.2f, 1e-4f);

  // Cloned while the original is playing: the copy gets all three clips but not the playing state.
  kel::SceneObject* copy = scene.Clone(*root);
  auto* copy_player = copy->GetComponent<kel::AnimationPlayer>();
  ASSERT_NE(copy_player, nullptr);
  ASSERT_EQ(copy_player->ClipCount(), 3u);
  EXPECT_FALSE(copy_player->IsPlaying());
  copy_player->Play("m#once");
  // Half of the 0.5 s turn gives 45 degrees, on the copy's arm only.
  Run(15);
  EXPECT_NEAR(Angle(copy->FindChild("Body")->FindChild("Arm")->transform().LocalRotation(), Yaw(45)), 0.0f, 0.05f);
  EXPECT_NEAR(Angle(arm->transform().LocalRotation(), Yaw(0)), 0.0f, 0.05f);  // the original's arm is its own

  // A state read through a Ref empties with its player.
  kel::Ref<kel::AnimationState> held = copy_player->State("m#once");
  scene.Destroy(copy);
  Run(1);
  EXPECT_FALSE(held);
  // Only the original's player is left, so the destroyed copy has also been taken out of the
  // animation system.
  EXPECT_EQ(scene.System<kel::AnimationSystem>().PlayerCount(), 1u);
}

TEST(AnimationPlayerFile, PlayOnWakeNamesAClipOfThePlayer) {
  kel::Scene scene;
  kel::LoadError error;
  // The player holds no clips, so the name cannot be found and the whole load fails. The place
  // given is the component, not its play_on_wake field.
  EXPECT_FALSE(kel::SceneLoader::LoadText(
      scene, R"({"objects": [{"name": "A", "components": [{"type": "AnimationPlayer", "play_on_wake": "x.gltf#spin"}]}]})",
      "a.json", ".", error));
  EXPECT_EQ(error.pointer, "/objects/0/components/0");
  EXPECT_NE(error.message.find("\"x.gltf#spin\""), std::string::npos) << error.message;
}

}  // namespace
