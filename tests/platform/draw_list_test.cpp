#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/draw/draw_list.h"

namespace {

using kel::DrawList;

// Members of a fake scene: member m owns `sizes[m]` triangles whose indices are all unique, so
// every triangle tells whose it is.
struct Fixture {
  std::vector<uint32_t> indices;
  std::vector<DrawList::Member> members;
  std::vector<uint32_t> gpu;  // what the GPU holds, kept by applying each frame's changes
  int64_t sent = 0;           // indices sent since the last look

  explicit Fixture(const std::vector<uint32_t>& sizes) {
    for (size_t m = 0; m < sizes.size(); ++m) {
      DrawList::Member member;
      member.slot = static_cast<int32_t>(m);
      member.first = static_cast<uint32_t>(indices.size());
      member.count = sizes[m] * 3;
      member.content = m + 1;
      for (uint32_t i = 0; i < member.count; ++i) indices.push_back(1 + static_cast<uint32_t>(indices.size()));
      members.push_back(member);
    }
  }
  // Gives member `m` new triangles (its mesh changed).
  void Refill(size_t m) {
    DrawList::Member& member = members[m];
    member.first = static_cast<uint32_t>(indices.size());
    member.content += 1000;
    for (uint32_t i = 0; i < member.count; ++i) indices.push_back(1 + static_cast<uint32_t>(indices.size()));
  }
  void Apply(const DrawList& list) {
    if (list.Reallocated()) {
      gpu = list.Store();
      sent += static_cast<int64_t>(gpu.size());
      return;
    }
    for (const DrawList::Span& s : list.Changes()) {
      std::copy_n(list.Store().begin() + s.first, s.count, gpu.begin() + s.first);
      sent += s.count;
    }
  }
};

// One frame: each group a key, an order and its members (by number, with depths).
struct Wanted {
  uint64_t key;
  DrawList::Order order;
  std::vector<std::pair<size_t, float>> members;
};

void RunFrame(DrawList& list, Fixture& f, const std::vector<Wanted>& groups) {
  list.Begin();
  for (const Wanted& g : groups) {
    list.Open(g.key, g.order);
    for (const auto& [m, depth] : g.members) {
      DrawList::Member member = f.members[m];
      member.depth = depth;
      list.Add(member);
    }
  }
  list.End(f.indices);
  f.Apply(list);
}

// The members whose triangles a group's range draws, in the order they are met (empty triangles,
// three equal indices, draw nothing and are skipped).
std::vector<size_t> Drawn(const DrawList& list, const Fixture& f, size_t group) {
  const DrawList::Range& r = list.At(group);
  std::vector<size_t> drawn;
  for (uint32_t i = r.first; i + 3 <= r.first + r.count; i += 3) {
    const uint32_t a = f.gpu[i], b = f.gpu[i + 1], c = f.gpu[i + 2];
    if (a == b && b == c) continue;
    // Which member's triangle this is, and that it is whole and one of its own.
    size_t owner = f.members.size();
    for (size_t m = 0; m < f.members.size(); ++m) {
      const DrawList::Member& member = f.members[m];
      const uint32_t lo = f.indices[member.first], hi = lo + member.count;
      if (a >= lo && a < hi) owner = m;
    }
    EXPECT_LT(owner, f.members.size()) << "a triangle of no current member";
    if (owner == f.members.size()) continue;
    const uint32_t at = a - f.indices[f.members[owner].first];
    EXPECT_EQ(at % 3, 0u);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    if (drawn.empty() || drawn.back() != owner || at == 0) drawn.push_back(owner);
  }
  return drawn;
}

std::vector<size_t> Sorted(std::vector<size_t> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(DrawList, SteadyFramesSendNothingAndChangesSendOnlyWhatChanged) {
  Fixture f({10, 20, 30, 40});
  DrawList list;
  const Wanted all{1, DrawList::Order::any, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}};
  RunFrame(list, f, {all});
  EXPECT_TRUE(list.Reallocated());
  EXPECT_EQ(Drawn(list, f, 0), (std::vector<size_t>{0, 1, 2, 3}));
  f.sent = 0;
  RunFrame(list, f, {all});
  EXPECT_EQ(f.sent, 0) << "a steady frame sends nothing";

  // Member 2 leaves: only its own triangles go up, emptied.
  RunFrame(list, f, {{1, DrawList::Order::any, {{0, 1}, {1, 2}, {3, 4}}}});
  EXPECT_EQ(f.sent, 30 * 3);
  EXPECT_EQ(Drawn(list, f, 0), (std::vector<size_t>{0, 1, 3}));
  // It comes back where it was; a new member joins at the end.
  Fixture more({10, 20, 30, 40, 5});
  more.gpu = f.gpu;
  more.sent = 0;
  RunFrame(list, more, {{1, DrawList::Order::any, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}}});
  EXPECT_EQ(more.sent, (30 + 5) * 3);
  EXPECT_EQ(Drawn(list, more, 0), (std::vector<size_t>{0, 1, 2, 3, 4}));
  // A member whose triangles changed is replaced; the others stay where they are.
  more.Refill(1);
  more.sent = 0;
  RunFrame(list, more, {{1, DrawList::Order::any, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}}});
  EXPECT_EQ(Sorted(Drawn(list, more, 0)), (std::vector<size_t>{0, 1, 2, 3, 4}));
  EXPECT_LE(more.sent, 2 * 20 * 3 + 48) << "the old triangles emptied, the new ones added";
}

TEST(DrawList, OrderIsKeptAsEachGroupAsks) {
  Fixture f({8, 8, 8, 8, 8, 8});
  DrawList list;
  const auto frame = [&](std::vector<std::pair<size_t, float>> near, std::vector<std::pair<size_t, float>> exact) {
    RunFrame(list, f, {{1, DrawList::Order::near_first, near}, {2, DrawList::Order::exact, exact}});
  };
  frame({{0, 1}, {1, 2}, {2, 3}}, {{3, 9}, {4, 8}, {5, 7}});
  const int64_t layouts = list.Layouts();
  // Near to far tolerates small slips (within a unit) without laying anything out again...
  frame({{1, 1.5f}, {0, 1.8f}, {2, 3}}, {{3, 9}, {4, 8}, {5, 7}});
  EXPECT_EQ(list.Layouts(), layouts);
  EXPECT_EQ(Drawn(list, f, 0), (std::vector<size_t>{0, 1, 2}));
  // ...but once most of the group is drawn after something well behind it, it is sorted again.
  frame({{2, 1}, {1, 10}, {0, 20}}, {{3, 9}, {4, 8}, {5, 7}});
  EXPECT_GT(list.Layouts(), layouts);
  EXPECT_EQ(Drawn(list, f, 0), (std::vector<size_t>{2, 1, 0}));
  // An exact group draws in exactly the frame's order.
  frame({{2, 1}, {1, 10}, {0, 20}}, {{5, 9}, {3, 8}, {4, 7}});
  EXPECT_EQ(Drawn(list, f, 1), (std::vector<size_t>{5, 3, 4}));
}

TEST(DrawList, ManyFramesOfComingAndGoingDrawExactlyTheWantedMembers) {
  std::mt19937 random(7);
  std::vector<uint32_t> sizes;
  for (int m = 0; m < 60; ++m) sizes.push_back(1 + random() % 40);
  Fixture f(sizes);
  DrawList list;
  const DrawList::Order orders[3] = {DrawList::Order::any, DrawList::Order::near_first, DrawList::Order::exact};
  int64_t steady_sent = 0;
  for (int frame = 0; frame < 400; ++frame) {
    // Three groups of five keys, shuffled; a member in at most one group; now and then a
    // member's triangles change, or a frame repeats the last one.
    static std::vector<Wanted> groups;
    const bool repeat = frame % 10 == 9;
    if (!repeat) {
      groups.clear();
      std::vector<size_t> order(sizes.size());
      for (size_t m = 0; m < order.size(); ++m) order[m] = m;
      std::shuffle(order.begin(), order.end(), random);
      size_t next = 0;
      for (int g = 0; g < 3; ++g) {
        Wanted w{static_cast<uint64_t>(random() % 5 + 10 * g), orders[g], {}};
        const size_t n = random() % 25;
        for (size_t k = 0; k < n && next < order.size(); ++k, ++next)
          w.members.push_back({order[next], static_cast<float>(random() % 100)});
        if (w.order != DrawList::Order::any)
          std::sort(w.members.begin(), w.members.end(), [](auto& a, auto& b) { return a.second < b.second; });
        groups.push_back(w);
      }
      if (frame % 7 == 3) f.Refill(random() % sizes.size());
    }
    f.sent = 0;
    RunFrame(list, f, groups);
    if (repeat) steady_sent += f.sent;
    ASSERT_EQ(f.gpu, list.Store()) << "frame " << frame << ": the changes sent leave the GPU's copy behind";
    for (size_t g = 0; g < groups.size(); ++g) {
      std::vector<size_t> wanted;
      for (const auto& [m, depth] : groups[g].members) wanted.push_back(m);
      const std::vector<size_t> drawn = Drawn(list, f, g);
      if (groups[g].order == DrawList::Order::exact) EXPECT_EQ(drawn, wanted) << "frame " << frame;
      else EXPECT_EQ(Sorted(drawn), Sorted(wanted)) << "frame " << frame;
    }
  }
  EXPECT_EQ(steady_sent, 0) << "frames that repeat the last one send nothing";
}

}  // namespace
