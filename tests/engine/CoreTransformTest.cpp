// Transforms (world/local placement, reparenting, sibling order, Euler angles) and the
// component and object lookups.
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "tests/engine/CoreTestSupport.h"

namespace {

using coretest::Probe;
using engine::GameObject;
using engine::Object;
using engine::Quaternion;
using engine::Transform;
using engine::Vec3;

// The transform tests set local values on small trees and check the world values that result, or
// set world values and check the local ones, within a tolerance because rotations go through
// floating point. The lookup tests build trees in which creation order, tree order and activity
// differ, so that a result can come from only one of them. Reparenting links the two halves, as it
// can change placement, activity, sibling order and the hooks that are sent.
class CoreTransformTest : public coretest::EngineFixture {};

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tol = 1e-3f) {
  // Returns a result object and not a bool so that a failed check prints both vectors.
  if (Vec3::Near(a, b, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST_F(CoreTransformTest, WorldPlacementComposesThroughParents) {
  auto* p = GameObject::Create("P")->transform();
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalEulerAngles({0, 0, 90});
  p->SetLocalScale({2, 2, 2});
  auto* c = GameObject::Create("C", p)->transform();
  c->SetLocalPosition({1, 0, 0});
  // The child's (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees about z to (0, 2, 0), then
  // moved by the parent's 10 along x.
  EXPECT_TRUE(Near(c->position(), {10, 2, 0}));
  EXPECT_TRUE(Near(c->lossyScale(), {2, 2, 2}));

  c->SetPosition({4, 5, 6});
  EXPECT_TRUE(Near(c->position(), {4, 5, 6}));
  // Setting a world position stores the matching local one. Here (4, 5, 6) less the parent's
  // offset is (-6, 5, 6), turned back it is (5, 6, 6), and divided by the scale it is (2.5, 3, 3).
  EXPECT_TRUE(Near(p->InverseTransformPoint(c->position()), c->localPosition()));
  c->SetRotation(Quaternion::Euler(0, 0, 30));
  // The world angle of 30 less the parent's 90 is -60, which reads back as 300.
  EXPECT_TRUE(Near(c->localEulerAngles(), {0, 0, 300}));
}

TEST_F(CoreTransformTest, SetParentKeepsWorldOrLocalPlacementAsAsked) {
  struct Case {
    bool worldStays;
    Vec3 expectLocal;
    Vec3 expectWorld;
  };
  // Keeping the world place gives a local x of (7 - 10) / 2 = -1.5 and y of (3 - 1) / 2 = 1.
  // Keeping the local values gives a world x of 10 + 2 * 7 = 24 and y of 1 + 2 * 3 = 7.
  for (Case k : {Case{true, {-1.5f, 1, 0}, {7, 3, 0}}, Case{false, {7, 3, 0}, {24, 7, 0}}}) {
    auto* parent = GameObject::Create("Parent")->transform();
    parent->SetLocalPosition({10, 1, 0});
    parent->SetLocalScale({2, 2, 1});
    auto* t = GameObject::Create("T")->transform();
    t->SetLocalPosition({7, 3, 0});
    t->SetParent(parent, k.worldStays);
    EXPECT_TRUE(Near(t->localPosition(), k.expectLocal)) << k.worldStays;
    EXPECT_TRUE(Near(t->position(), k.expectWorld)) << k.worldStays;
    EXPECT_EQ(t->parent(), parent);
    EXPECT_EQ(parent->childCount(), 1);
  }
}

TEST_F(CoreTransformTest, EulerAnglesRoundTripAndRotateLikeTheEngineConvention) {
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vec3::forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vec3::forward(), {0, -1, 0}));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vec3::right(), {0, 1, 0}));
  // z is applied first, then x, then y.
  EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 0) * Vec3::up(),
                   Quaternion::Euler(0, 90, 0) * (Quaternion::Euler(90, 0, 0) * Vec3::up())));
  // Covers angles outside one turn, negative ones and x at 90 and 270. At those two x values y and
  // z turn about the same axis, so many angle sets describe one rotation.
  const Vec3 cases[] = {{0, 0, 0},    {10, 20, 30}, {0, 0, 725},  {-45, 0, 0},
                        {90, 30, 0},  {270, 0, 10}, {359, 1, 180}, {0, 0, -90}};
  for (Vec3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Vec3 back = q.eulerAngles();
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    // Compares rotations and not angles, since the angles read back may differ from those put in
    // and still mean the same turn.
    EXPECT_TRUE(Quaternion::Near(Quaternion::Euler(back), q, 0.05f)) << e.x << "," << e.y << "," << e.z;
  }
  EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 725).eulerAngles(), {0, 0, 5}));
}

TEST_F(CoreTransformTest, SiblingOrderAndChildAccess) {
  auto* root = GameObject::Create("Root")->transform();
  for (const char* n : {"a", "b", "c", "d"}) GameObject::Create(n, root);
  auto names = [&] {
    std::string s;
    for (int i = 0; i < root->childCount(); ++i) s += root->GetChild(i)->gameObject()->name();
    return s;
  };
  root->GetChild(3)->SetAsFirstSibling();
  EXPECT_EQ(names(), "dabc");
  root->GetChild(0)->SetAsLastSibling();
  EXPECT_EQ(names(), "abcd");
  // An index past either end is clamped, so 99 means last and -5 means first. GetChild does not
  // clamp and returns null outside the range.
  root->GetChild(0)->SetSiblingIndex(99);
  EXPECT_EQ(names(), "bcda");
  root->GetChild(3)->SetSiblingIndex(-5);
  EXPECT_EQ(names(), "abcd");
  EXPECT_EQ(root->GetChild(2)->GetSiblingIndex(), 2);
  EXPECT_EQ(root->GetChild(4), nullptr);
  EXPECT_EQ(root->GetChild(-1), nullptr);

  auto* other = GameObject::Create("Other")->transform();
  EXPECT_EQ(other->GetSiblingIndex(), 1) << "roots have an order in their scene too";
  other->SetAsFirstSibling();
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->GetRoot(0), other->gameObject());
}

TEST_F(CoreTransformTest, SetParentRefusesCyclesAndNotifiesHierarchyChanges) {
  struct Watcher : engine::Behaviour {
    int parentChanges = 0, childChanges = 0;
    void OnTransformParentChanged() override { ++parentChanges; }
    void OnTransformChildrenChanged() override { ++childChanges; }
  };
  engine::LogCapture log;
  auto* a = GameObject::Create("A");
  auto* wa = a->AddComponent<Watcher>();
  auto* b = GameObject::Create("B", a->transform());
  auto* wb = b->AddComponent<Watcher>();
  // Only A's watcher counts this, as B's was added after B had its parent.
  EXPECT_EQ(wa->childChanges, 1) << "creating B under A";
  uint64_t version = b->transform()->version();
  uint64_t global = Transform::globalVersion();

  // A is B's parent, so this would close a loop. The call is refused with a log line and A stays a
  // root.
  a->transform()->SetParent(b->transform());
  EXPECT_TRUE(log.Contains("cannot become a child"));
  EXPECT_EQ(a->transform()->parent(), nullptr);

  b->transform()->SetParent(nullptr);
  EXPECT_EQ(wb->parentChanges, 1);
  // One for B's creation and one for its leaving. The refused call added nothing to this count or
  // to B's parentChanges.
  EXPECT_EQ(wa->childChanges, 2);
  // Compared with greater than because one reparenting may raise a version by more than one.
  EXPECT_GT(b->transform()->version(), version);
  EXPECT_GT(Transform::globalVersion(), global);
  EXPECT_EQ(b->scene(), a->scene());
}

TEST_F(CoreTransformTest, ReparentingUnderAnInactiveParentDisables) {
  auto* hidden = GameObject::Create("Hidden");
  hidden->SetActive(false);
  Probe* p = MakeProbe("Moved");
  Step();
  journal.clear();
  // Activity comes from the whole parent chain, so the move itself sends OnDisable at once,
  // without a SetActive call or a frame.
  p->transform()->SetParent(hidden->transform(), false);
  EXPECT_EQ(journal, (coretest::Journal{"Moved.OnDisable"}));
  p->transform()->SetParent(nullptr);
  EXPECT_EQ(journal.back(), "Moved.OnEnable");
}

TEST_F(CoreTransformTest, LookupsFollowTreeOrderAndActivity) {
  auto* root = GameObject::Create("Root");
  auto* a = GameObject::Create("A", root->transform());
  auto* a1 = GameObject::Create("A1", a->transform());
  auto* b = GameObject::Create("B", root->transform());
  // Probes are added in the order A1, B, A, so results listed as A, A1, B can come only from
  // walking the tree. The null journal turns recording off.
  auto* pa1 = a1->AddComponent<Probe>(nullptr, "a1");
  auto* pb = b->AddComponent<Probe>(nullptr, "b");
  auto* pa = a->AddComponent<Probe>(nullptr, "a");
  a->SetActive(false);

  // A is inactive, which also rules out A1 below it, so the default search reaches B first.
  // Passing true includes inactive objects.
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), pb);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true), pa);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true), (std::vector<Probe*>{pa, pa1, pb}));
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{pb}));
  EXPECT_EQ(a1->GetComponentInParent<Probe>(true), pa1);
  EXPECT_EQ(pb->GetComponentInParent<Probe>(), pb);
  EXPECT_EQ(root->GetComponent<Transform>(), root->transform());
  EXPECT_EQ(root->GetComponent<Probe>(), nullptr);

  EXPECT_EQ(root->transform()->Find("A/A1"), a1->transform()) << "finds inactive ones";
  EXPECT_EQ(root->transform()->Find("A/missing"), nullptr);
  EXPECT_EQ(GameObject::Find("Root/B"), b);
  EXPECT_EQ(GameObject::Find("Root/A/A1"), nullptr) << "global find skips inactive";
  // A bare name matches at any depth.
  EXPECT_EQ(GameObject::Find("B"), b);
  EXPECT_EQ(GameObject::Find("/B"), nullptr) << "a leading slash means roots only";
  EXPECT_EQ(a1->GetPath(), "Root/A/A1");

  auto* keep = GameObject::Create("Keep");
  auto* pk = keep->AddComponent<Probe>(nullptr, "k");
  Object::DontDestroyOnLoad(keep);
  // Objects kept across loads are found too, after those of the active scene.
  EXPECT_EQ(Object::FindObjectsOfType<Probe>(), (std::vector<Probe*>{pb, pk}));
  EXPECT_EQ(Object::FindObjectsOfType<Probe>(true), (std::vector<Probe*>{pa, pa1, pb, pk}));
  EXPECT_EQ(Object::FindObjectOfType<Probe>(), pb);
}

TEST(CoreMathTest, VectorAndRectHelpers) {
  EXPECT_FLOAT_EQ(Vec3::Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
  // The factor is clamped to 1, so 2 gives the end point and not a point beyond it.
  EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {10, 20, 30}, 2.0f), Vec3(10, 20, 30));
  EXPECT_EQ(Vec3::Cross(Vec3::right(), Vec3::up()), Vec3::forward());
  // A zero vector has no direction and stays zero, where a plain division by its length would give
  // NaN.
  EXPECT_EQ(Vec3(0, 0, 0).normalized(), Vec3::zero());
  EXPECT_FLOAT_EQ(engine::Vec2(3, 4).magnitude(), 5.0f);
  engine::Rect r(0, 0, 10, 5);
  EXPECT_TRUE(r.Contains({0, 0}));
  // The left and top or bottom starting edges belong to the rect, but x = 10 is its far edge and
  // does not.
  EXPECT_FALSE(r.Contains({10, 2}));
  // The overlap runs from 5 to 10 in x and from 2 to 5 in y, hence a width of 5 and a height of 3.
  EXPECT_EQ(r.Intersection({5, 2, 10, 10}), engine::Rect(5, 2, 5, 3));
  EXPECT_EQ(r.Intersection({20, 20, 1, 1}).width, 0.0f);
  Quaternion q = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 0, 90), 0.5f);
  EXPECT_NEAR(q.eulerAngles().z, 45.0f, 1e-3f);
}

}  // namespace
