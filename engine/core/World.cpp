/*
 * Keeps a stack of scenes alive and turns object state into hook calls. RefreshBehaviour is where
 * activation state becomes Awake, OnEnable and OnDisable, and it feeds m_pendingCreated, which
 * RunCreated drains before a behaviour counts as started and gets Update calls. Destroy,
 * LoadScene, LoadSceneAsync and UnloadUnusedAssets only record requests, which RunDeferred carries
 * out in a fixed order. Routines live in m_tasks and scheduled calls in m_invokes, both tied to a
 * host behaviour and advanced against m_clock, so BeginFrame has to run before the steps that test
 * time. Nearly every step can re-enter the world through a hook, hence the moved-out batches, Ref
 * checks and flags set before calls.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstantiationScope.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

World* g_current = nullptr;
// Tolerance in seconds for time comparisons, so rounding in summed frame times does not push a
// step or wait into the next frame. A due time of 2.0 counts as reached at 1.9999995.
constexpr double kTimeEpsilon = 1e-6;
constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";

// Parents come before their children: for A with children B and C, where B has child D, the result
// is A, B, D, C. CollectPostOrder gives D, B, C, A for the same tree.
void CollectPreOrder(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) CollectPreOrder(t->GetChild(i)->gameObject(), out);
}

void CollectPostOrder(GameObject* go, std::vector<GameObject*>& out) {
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) CollectPostOrder(t->GetChild(i)->gameObject(), out);
  out.push_back(go);
}

// Takes raw pointers, so the objects must be alive on entry. The result holds references instead,
// because the callers run hooks between elements and a hook may destroy a behaviour further down
// the list.
std::vector<Ref<Behaviour>> BehavioursOf(const std::vector<GameObject*>& objects) {
  std::vector<Ref<Behaviour>> out;
  for (GameObject* go : objects) {
    for (size_t i = 0; i < go->componentCount(); ++i) {
      if (auto* b = dynamic_cast<Behaviour*>(go->GetComponentAt(i))) out.emplace_back(b);
    }
  }
  return out;
}

std::string Describe(const Behaviour* b) {
  return b->gameObject() ? "\"" + b->gameObject()->GetPath() + "\"" : std::string("?");
}

template <typename F>
void Guarded(const Behaviour* b, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " of " + Describe(b) + " failed: " + e.what());
  } catch (...) {
    Log::Error(std::string(what) + " of " + Describe(b) + " failed");
  }
}

// Both parts must match: an equal slot with a different generation is a different object.
// Comparing ids also works for a host reference without resolving it to a pointer.
bool SameObject(const ObjectRegistry::Id& a, const ObjectRegistry::Id& b) {
  return a.slot == b.slot && a.generation == b.generation;
}

}  // namespace

World::World() {
  // Worlds form a chain through m_previous, and the destructor puts the previous one back. Nested
  // worlds therefore have to be destroyed in reverse order of creation for g_current to stay
  // correct.
  m_previous = g_current;
  g_current = this;
  auto scene = std::make_unique<Scene>("Untitled", m_nextSceneHandle++);
  scene->m_loaded = true;
  m_activeScene = scene.get();
  m_scenes.push_back(std::move(scene));
}

World::~World() {
  // Ordinary scenes first, the persistent one last; hooks run as for any destruction.
  for (int pass = 0; pass < 8; ++pass) {
    bool any = false;
    // The scenes are copied into a separate list because a hook may call persistentScene(), which
    // appends to m_scenes while this loop is running.
    std::vector<Scene*> order;
    for (auto& s : m_scenes)
      if (s.get() != m_persistentScene) order.push_back(s.get());
    if (m_persistentScene) order.push_back(m_persistentScene);
    for (Scene* s : order) {
      std::vector<Ref<GameObject>> roots;
      for (auto& r : s->m_roots) roots.emplace_back(r.get());
      for (auto& r : roots) {
        if (GameObject* go = r.get()) {
          DestroyGameObjectNow(go);
          any = true;
        }
      }
    }
    if (!any) break;
  }
  m_destroyQueue.clear();
  m_pendingCreated.clear();
  while (!m_tasks.empty()) FreeTask(m_tasks.begin()->first);
  m_invokes.clear();
  m_scenes.clear();
  // Done last, so hooks and coroutine destructors that run during teardown still reach this world
  // through Current().
  g_current = m_previous;
}

World* World::Current() { return g_current; }

Scene& World::persistentScene() {
  // Created on first use and appended, which puts it at the end of m_scenes. SwitchScene inserts
  // new scenes in front of it to keep that order.
  if (!m_persistentScene) {
    auto scene = std::make_unique<Scene>(kPersistentSceneName, m_nextSceneHandle++);
    scene->m_loaded = true;
    m_persistentScene = scene.get();
    m_scenes.push_back(std::move(scene));
  }
  return *m_persistentScene;
}

// --- clock and frame steps ----------------------------------------------------------------

void World::BeginFrame(double unscaledDt, double realtime) {
  // Only the scaled clocks follow timeScale. With unscaledDt 0.05 and timeScale 0.5, unscaledTime
  // grows by 0.05 while time and fixedAccumulator grow by 0.025. A timeScale of 0 freezes game
  // time and adds nothing towards fixed steps, but frames are still counted.
  if (unscaledDt < 0.0) unscaledDt = 0.0;
  Clock& c = m_clock;
  ++c.frameCount;
  c.unscaledDeltaTime = static_cast<float>(unscaledDt);
  c.unscaledTime += unscaledDt;
  c.realtime = realtime >= 0.0 ? realtime : c.realtime + unscaledDt;
  double scaled = unscaledDt * c.timeScale;
  c.deltaTime = static_cast<float>(scaled);
  c.time += scaled;
  c.fixedAccumulator += scaled;
}

// Walks each tree depth first with an explicit stack. Roots and children are pushed in reverse so
// that the first one is popped first, giving parent-before-child order. An object that is not
// active itself is dropped together with everything below it, and a scene still being built is
// passed over because m_loaded is false.
std::vector<Ref<Behaviour>> World::SnapshotBehaviours() const {
  std::vector<Ref<Behaviour>> out;
  std::vector<const GameObject*> stack;
  for (const auto& scene : m_scenes) {
    if (!scene->m_loaded) continue;
    for (auto it = scene->m_roots.rbegin(); it != scene->m_roots.rend(); ++it)
      stack.push_back(it->get());
    while (!stack.empty()) {
      const GameObject* go = stack.back();
      stack.pop_back();
      if (!go->m_activeSelf) continue;
      for (const auto& c : go->m_components)
        if (c->m_isBehaviour) out.emplace_back(static_cast<Behaviour*>(c.get()));
      for (auto it = go->m_children.rbegin(); it != go->m_children.rend(); ++it)
        stack.push_back(it->get());
    }
  }
  return out;
}

// Checked right before each call and not when the snapshot is taken, since an earlier hook in the
// same step may have disabled or destroyed the behaviour. A behaviour enabled but not yet handled
// by RunCreated is refused through m_started.
bool World::CanReceiveFrameCalls(const Behaviour* b) const {
  return b && b->m_started && b->m_onEnabled && !b->IsPendingDestroy();
}

void World::CallHook(Behaviour* b, void (Behaviour::*hook)(), const char* what) {
  Guarded(b, what, [&] { (b->*hook)(); });
}

void World::RunCreated() {
  while (!m_pendingCreated.empty()) {
    // The batch is moved out because OnCreated may activate more behaviours, which append to
    // m_pendingCreated. The outer loop picks those up in the same call.
    auto batch = std::move(m_pendingCreated);
    m_pendingCreated.clear();
    for (auto& ref : batch) {
      Behaviour* b = ref.get();
      if (!b) continue;
      // Cleared before the checks so that a behaviour disabled while waiting is skipped now but
      // can be queued again by RefreshBehaviour when it is enabled later.
      b->m_startQueued = false;
      if (b->m_started || !b->m_onEnabled || b->IsPendingDestroy()) continue;
      // Set before the hook, so a refresh triggered from inside OnCreated does not queue it again.
      // A hook that throws still leaves the behaviour started.
      b->m_started = true;
      CallHook(b, &Behaviour::OnCreated, "OnCreated");
    }
  }
}

int World::RunFixedSteps(const std::function<void()>& afterEach) {
  Clock& c = m_clock;
  int steps = 0;
  // Each pass consumes one fixedDeltaTime and leaves the remainder for later frames. With 0.05
  // accumulated and a step of 0.02, two steps run and about 0.01 remains. The tolerance can start
  // a step slightly early, which would leave a tiny negative remainder, so that is raised to 0.
  while (c.fixedAccumulator + kTimeEpsilon >= c.fixedDeltaTime) {
    c.fixedAccumulator -= c.fixedDeltaTime;
    if (c.fixedAccumulator < 0.0) c.fixedAccumulator = 0.0;
    c.fixedTime += c.fixedDeltaTime;
    ++steps;
    c.inFixedStep = true;
    // A fresh snapshot per step, so objects created in one fixed step can take part in the next
    // step of the same frame once they have started.
    for (auto& ref : SnapshotBehaviours()) {
      Behaviour* b = ref.get();
      if (CanReceiveFrameCalls(b)) CallHook(b, &Behaviour::FixedUpdate, "FixedUpdate");
    }
    if (afterEach) afterEach();
    c.inFixedStep = false;
  }
  return steps;
}

void World::RunUpdate() {
  for (auto& ref : SnapshotBehaviours()) {
    Behaviour* b = ref.get();
    if (CanReceiveFrameCalls(b)) CallHook(b, &Behaviour::Update, "Update");
  }
}

void World::RunLateUpdate() {
  for (auto& ref : SnapshotBehaviours()) {
    Behaviour* b = ref.get();
    if (CanReceiveFrameCalls(b)) CallHook(b, &Behaviour::LateUpdate, "LateUpdate");
  }
}

void World::SendApplicationPause(bool paused) {
  for (auto& ref : SnapshotBehaviours()) {
    Behaviour* b = ref.get();
    // Unlike the frame calls, this does not require m_started, so an enabled behaviour still
    // waiting for OnCreated is told about the pause too.
    if (b && b->m_onEnabled && !b->IsPendingDestroy())
      Guarded(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
  }
}

// --- lifecycle ----------------------------------------------------------------------------

void World::OnComponentAdded(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) RefreshBehaviour(b);
}

void World::RefreshTree(GameObject* go) {
  std::vector<GameObject*> objects;
  CollectPreOrder(go, objects);
  for (auto& ref : BehavioursOf(objects)) {
    if (Behaviour* b = ref.get()) RefreshBehaviour(b);
  }
}

// Compares the flags of what has already been called with the current state and runs only the
// hooks that are missing, so repeated calls without a state change do nothing. The order is Awake,
// OnEnable, then queueing for OnCreated. Each flag is set before its hook to stop re-entrant calls
// from running it twice, and the reference is tested after each hook because the hook may have
// destroyed the behaviour.
void World::RefreshBehaviour(Behaviour* b) {
  Ref<Behaviour> ref(b);
  GameObject* go = b->gameObject();
  if (!go) return;
  bool active = go->activeInHierarchy();
  if (active && !go->m_dying) {
    // While an instantiation is open, activation hooks are held back and the object is noted for
    // EndInstantiation, so Awake does not see a half-built tree. The same object may be noted
    // several times; later refreshes find the flags already set.
    if (m_instantiationDepth > 0) {
      m_instantiated.emplace_back(go);
      return;
    }
    if (!b->m_awoken) {
      b->m_awoken = true;
      CallHook(b, &Behaviour::Awake, "Awake");
      if (!ref) return;
    }
    // The activity is read again instead of using the earlier result, because Awake may have
    // deactivated the object or begun its destruction.
    if (b->m_enabled && !b->m_onEnabled && go->activeInHierarchy() && !go->m_dying) {
      b->m_onEnabled = true;
      CallHook(b, &Behaviour::OnEnable, "OnEnable");
      if (!ref) return;
    }
    if (b->m_onEnabled && !b->m_started && !b->m_startQueued) {
      b->m_startQueued = true;
      m_pendingCreated.emplace_back(b);
    }
  }
  // Also catches the case where OnEnable itself disabled the behaviour or its object: OnDisable
  // then follows at once, keeping the two hooks paired.
  if (b->m_onEnabled && !(b->m_enabled && go->activeInHierarchy())) {
    b->m_onEnabled = false;
    CallHook(b, &Behaviour::OnDisable, "OnDisable");
    if (!ref) return;
  }
  // Routines end only when the object is inactive in the hierarchy. Disabling just the behaviour
  // leaves its routines running.
  if (!go->activeInHierarchy()) StopAllRoutines(b);
}

void World::EndInstantiation() {
  if (m_instantiationDepth == 0) return;
  // Only the outermost scope releases the held objects. The loop repeats because hooks run by
  // RefreshTree may leave further entries in m_instantiated.
  if (--m_instantiationDepth > 0) return;
  while (!m_instantiated.empty()) {
    auto pending = std::move(m_instantiated);
    m_instantiated.clear();
    for (auto& ref : pending) {
      if (GameObject* go = ref.get()) RefreshTree(go);
    }
  }
}

// Reaches every awoken behaviour in the whole subtree, since a move changes the ancestors of all
// descendants. NotifyChildrenChanged addresses only the behaviours on the parent itself.
void World::NotifyParentChanged(GameObject* go) {
  std::vector<GameObject*> objects;
  CollectPreOrder(go, objects);
  for (auto& ref : BehavioursOf(objects)) {
    Behaviour* b = ref.get();
    if (b && b->m_awoken && !b->IsPendingDestroy())
      CallHook(b, &Behaviour::OnTransformParentChanged, "OnTransformParentChanged");
  }
}

void World::NotifyChildrenChanged(GameObject* parent) {
  if (!parent || parent->m_dying) return;
  for (auto& ref : BehavioursOf({parent})) {
    Behaviour* b = ref.get();
    if (b && b->m_awoken && !b->IsPendingDestroy())
      CallHook(b, &Behaviour::OnTransformChildrenChanged, "OnTransformChildrenChanged");
  }
}

// --- destruction --------------------------------------------------------------------------

void World::Destroy(Object* obj) {
  // The object stays in place until RunDeferred; here it is only marked and queued. The mark makes
  // repeated calls in one frame harmless, as a GameObject or component already marked is not
  // queued again.
  if (!obj || !ObjectRegistry::IsAlive(obj->objectId())) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    if (go->m_pendingDestroy || go->m_dying) return;
    go->m_pendingDestroy = true;
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Destroying a Transform is not allowed; destroy its GameObject instead");
      return;
    }
    if (c->m_pendingDestroy) return;
    c->m_pendingDestroy = true;
  }
  m_destroyQueue.emplace_back(obj);
}

void World::DestroyImmediate(Object* obj) {
  if (!obj || !ObjectRegistry::IsAlive(obj->objectId())) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyGameObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Destroying a Transform is not allowed; destroy its GameObject instead");
      return;
    }
    DestroyComponentNow(c);
  }
}

void World::DestroyGameObjectNow(GameObject* go) {
  if (go->m_dying) return;
  Ref<GameObject> self(go);
  std::vector<GameObject*> objects;
  CollectPreOrder(go, objects);
  // The whole subtree is marked before any hook runs. This makes a nested destroy of any of these
  // objects return early, and keeps RefreshBehaviour from enabling them again during teardown.
  for (GameObject* g : objects) g->m_dying = true;
  std::vector<Ref<GameObject>> objectRefs(objects.begin(), objects.end());

  // Disable everything first, then OnDestroyed from the leaves up.
  for (auto& ref : BehavioursOf(objects)) {
    Behaviour* b = ref.get();
    if (b && b->m_onEnabled) {
      b->m_onEnabled = false;
      CallHook(b, &Behaviour::OnDisable, "OnDisable");
    }
  }
  for (auto& ref : BehavioursOf(objects)) {
    if (Behaviour* b = ref.get()) {
      StopAllRoutines(b);
      CancelInvoke(b, nullptr);
    }
  }
  // Collected anew because OnDisable hooks may have reparented objects since the first walk.
  std::vector<GameObject*> postOrder;
  if (self) CollectPostOrder(go, postOrder);
  for (auto& ref : BehavioursOf(postOrder)) {
    Behaviour* b = ref.get();
    if (b && b->m_awoken && !b->m_destroyedHookRun) {
      b->m_destroyedHookRun = true;
      CallHook(b, &Behaviour::OnDestroyed, "OnDestroyed");
    }
  }
  if (!self) return;

  // Whatever is below it now (hooks may have added children) goes with it; what the hooks
  // moved out from under it lives on and takes part in the frame again.
  std::vector<GameObject*> doomed;
  CollectPreOrder(go, doomed);
  for (auto& ref : objectRefs) {
    GameObject* g = ref.get();
    if (!g || std::find(doomed.begin(), doomed.end(), g) != doomed.end()) continue;
    // An object moved out by a hook is no longer dying, and RefreshTree enables its behaviours
    // again, as their OnDisable has already run.
    g->m_dying = false;
    RefreshTree(g);
  }
  // Repeated after OnDestroyed because that hook can still schedule calls, and children added by
  // hooks were not covered by the first round.
  for (auto& ref : BehavioursOf(doomed)) {
    if (Behaviour* b = ref.get()) {
      StopAllRoutines(b);
      CancelInvoke(b, nullptr);
    }
  }
  for (GameObject* g : doomed) {
    g->m_dying = true;
    for (auto& c : g->m_components) ObjectRegistry::Release(c->objectId());
    ObjectRegistry::Release(g->objectId());
  }

  GameObject* parent = go->m_parent;
  auto& list = parent ? parent->m_children : go->scene()->m_roots;
  // Only the top object is removed from its owner's list; its descendants go with it because each
  // parent owns its children. It is taken out of the list before being freed, so the list no
  // longer contains it while destructors run.
  std::unique_ptr<GameObject> owned;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == go) {
      owned = std::move(*it);
      list.erase(it);
      break;
    }
  }
  owned.reset();
  if (parent) {
    parent->m_transform->Touch();
    NotifyChildrenChanged(parent);
  }
}

// Follows the same hook order as for a GameObject, limited to one component. After each hook the
// reference is tested, since the hook may already have destroyed the component and c would then be
// unusable.
void World::DestroyComponentNow(Component* c) {
  Ref<Component> self(c);
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    if (b->m_onEnabled) {
      b->m_onEnabled = false;
      CallHook(b, &Behaviour::OnDisable, "OnDisable");
      if (!self) return;
    }
    StopAllRoutines(b);
    CancelInvoke(b, nullptr);
    if (b->m_awoken && !b->m_destroyedHookRun) {
      b->m_destroyedHookRun = true;
      CallHook(b, &Behaviour::OnDestroyed, "OnDestroyed");
      if (!self) return;
    }
    StopAllRoutines(b);
    CancelInvoke(b, nullptr);
  }
  GameObject* go = c->m_gameObject;
  auto& comps = go->m_components;
  for (auto it = comps.begin(); it != comps.end(); ++it) {
    if (it->get() == c) {
      ObjectRegistry::Release(c->objectId());
      std::unique_ptr<Component> owned = std::move(*it);
      comps.erase(it);
      owned.reset();
      break;
    }
  }
}

void World::DontDestroyOnLoad(GameObject* go) {
  // Scene membership is kept by roots, so the request is applied to the topmost ancestor and
  // carries the whole tree along. Ownership moves from one root list to the other without running
  // any hooks.
  GameObject* root = go;
  while (root->m_parent) root = root->m_parent;
  if (root != go) {
    Log::Warning("DontDestroyOnLoad only works on root objects; keeping the root \"" +
                 root->name() + "\" of \"" + go->name() + "\"");
  }
  Scene& target = persistentScene();
  Scene* from = root->m_scene;
  if (!from || from == &target) return;
  for (auto it = from->m_roots.begin(); it != from->m_roots.end(); ++it) {
    if (it->get() == root) {
      std::unique_ptr<GameObject> owned = std::move(*it);
      from->m_roots.erase(it);
      root->m_scene = &target;
      target.m_roots.push_back(std::move(owned));
      return;
    }
  }
}

void World::RunDeferred() {
  // Destroy calls made by the hooks land in the now empty m_destroyQueue and are handled by the
  // next pass, so the queue is empty when this returns. Entries whose object has already gone, for
  // instance with its parent, are skipped.
  auto drainDestroys = [this] {
    while (!m_destroyQueue.empty()) {
      auto queue = std::move(m_destroyQueue);
      m_destroyQueue.clear();
      for (auto& ref : queue) {
        Object* o = ref.get();
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
          DestroyGameObjectNow(go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
          DestroyComponentNow(c);
        }
      }
    }
  };
  drainDestroys();

  if (m_hasPendingSwitch) {
    // The request is cleared before the switch, so a LoadScene call from a teardown hook or
    // builder is kept as a new request for the next RunDeferred.
    std::string name = std::move(m_pendingSwitch);
    m_pendingSwitch.clear();
    m_hasPendingSwitch = false;
    SwitchScene(name);
    drainDestroys();
  }

  // Background loads advance one at a time, in request order. With m_asyncLoadFrames at 2,
  // progress is 0.45 after the first call and 0.9 after the second, when the switch happens. If
  // activation is not allowed, it stays at 0.9 and the loads behind it wait too.
  if (!m_asyncLoads.empty()) {
    PendingAsyncLoad& load = m_asyncLoads.front();
    AsyncOperation& op = *load.op;
    ++op.m_framesRun;
    float p = 0.9f * static_cast<float>(op.m_framesRun) / static_cast<float>(m_asyncLoadFrames);
    op.m_progress = std::min(p, 0.9f);
    if (op.m_framesRun >= m_asyncLoadFrames && op.m_allowActivation) {
      // Moved out and popped before switching, because the scene's hooks or builder may queue
      // further loads into the same deque.
      PendingAsyncLoad done = std::move(load);
      m_asyncLoads.pop_front();
      SwitchScene(done.scene);
      done.op->Complete();
      drainDestroys();
    }
  }

  if (!m_unloadOps.empty()) {
    // Both lists are detached from the members: a handler may request another unload, which then
    // waits for the next call, or add and remove handlers without disturbing this loop. Operations
    // complete only after all handlers have run.
    auto ops = std::move(m_unloadOps);
    m_unloadOps.clear();
    auto handlers = m_unloadHandlers;
    for (auto& [id, handler] : handlers) {
      try {
        handler();
      } catch (const std::exception& e) {
        Log::Error(std::string("UnloadUnusedAssets handler failed: ") + e.what());
      }
    }
    for (auto& op : ops) op->Complete();
    drainDestroys();
  }
}

// --- scenes -------------------------------------------------------------------------------

void World::RegisterScene(std::string name, std::function<void(Scene&)> builder) {
  // Registering a name again replaces its earlier builder.
  m_builders[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const { return m_builders.find(name) != m_builders.end(); }

bool World::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + std::string(name) + "' cannot be loaded: no such scene is registered");
    return false;
  }
  // Only one switch can be pending: a second call before RunDeferred replaces the first. A failed
  // call leaves an earlier request untouched.
  m_pendingSwitch = std::string(name);
  m_hasPendingSwitch = true;
  return true;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + std::string(name) + "' cannot be loaded: no such scene is registered");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  m_asyncLoads.push_back({std::string(name), op});
  return op;
}

bool World::LoadSceneImmediate(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + std::string(name) + "' cannot be loaded: no such scene is registered");
    return false;
  }
  // Switches during the call itself, so the old scene's objects are destroyed before this returns.
  // Callers must not hold on to raw pointers to them.
  SwitchScene(std::string(name));
  return true;
}

void World::SwitchScene(const std::string& name) {
  auto it = m_builders.find(name);
  if (it == m_builders.end()) {
    Log::Error("Scene '" + name + "' cannot be loaded: no such scene is registered");
    return;
  }
  auto builder = it->second;  // a copy: the builder may register scenes itself
  Scene* old = m_activeScene;
  auto fresh = std::make_unique<Scene>(name, m_nextSceneHandle++);
  Scene* scene = fresh.get();
  // The persistent scene stays last, so lookups see the active scene's objects first.
  auto at = std::find_if(m_scenes.begin(), m_scenes.end(),
                         [this](const auto& s) { return s.get() == m_persistentScene; });
  m_scenes.insert(at, std::move(fresh));
  // The new scene becomes active before the old one is torn down, so hooks asking for the active
  // scene already get the new one.
  m_activeScene = scene;

  if (old && old != m_persistentScene) {
    std::vector<Ref<GameObject>> roots;
    for (auto& r : old->m_roots) roots.emplace_back(r.get());
    for (auto& r : roots)
      if (GameObject* go = r.get()) DestroyGameObjectNow(go);
    old->m_loaded = false;
    // Objects made by teardown hooks in the old scene move to the new one.
    for (auto& r : old->m_roots) {
      r->m_scene = scene;
      scene->m_roots.push_back(std::move(r));
    }
    old->m_roots.clear();
    // Searched again by pointer, as hooks run since the insertion may have added the persistent
    // scene and invalidated earlier iterators.
    auto gone = std::find_if(m_scenes.begin(), m_scenes.end(),
                             [old](const auto& s) { return s.get() == old; });
    m_unloadedScenes.push_back(std::move(*gone));
    m_scenes.erase(gone);
  }

  {
    InstantiationScope scope;
    try {
      if (builder) builder(*scene);
    } catch (const std::exception& e) {
      Log::Error("Building scene '" + name + "' failed: " + e.what());
    }
    // Set even when the builder threw, so whatever it had built by then stays in the active scene
    // and takes part in frames.
    scene->m_loaded = true;
  }
}

std::shared_ptr<AsyncOperation> World::UnloadUnusedAssets() {
  auto op = std::make_shared<AsyncOperation>();
  m_unloadOps.push_back(op);
  return op;
}

int World::AddUnloadHandler(std::function<void()> handler) {
  int id = m_nextUnloadHandler++;
  m_unloadHandlers.emplace_back(id, std::move(handler));
  return id;
}

void World::RemoveUnloadHandler(int id) {
  std::erase_if(m_unloadHandlers, [id](const auto& h) { return h.first == id; });
}

// --- routines -----------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Behaviour* host, Routine routine) {
  // The routine runs at once, up to its first suspension, before this returns. It may even finish
  // here, in which case the handle refers to a task already freed and IsRoutineRunning gives
  // false.
  if (!host || !routine.valid()) return {};
  GameObject* go = host->gameObject();
  if (!go || !go->activeInHierarchy() || go->m_dying) {
    Log::Error("Routine not started: the object " + Describe(host) + " is inactive");
    return {};
  }
  auto task = std::make_unique<RoutineTask>();
  RoutineTask* t = task.get();
  t->id = m_nextTaskId++;
  t->host = Ref<Behaviour>(host);
  Routine::Handle h = routine.Release();
  h.promise().task = t;
  t->top = h;
  t->resume = h;
  m_tasks.emplace(t->id, std::move(task));
  m_taskOrder.push_back(t->id);
  // Copied first because ResumeTask may free the task that t points to.
  uint64_t id = t->id;
  ResumeTask(t);
  return {id};
}

void World::ResumeTask(RoutineTask* task) {
  // The old wait is cleared before resuming so that the body can record a new one. While running
  // is set, FreeTask only notes the request, because a coroutine frame must not be destroyed while
  // it is executing; the delayed free happens here after it suspends or finishes.
  task->wait = RoutineTask::WaitKind::None;
  task->ready = nullptr;
  task->running = true;
  std::coroutine_handle<> h = task->resume;
  h.resume();
  task->running = false;
  if (task->finished || task->stopRequested) FreeTask(task->id);
}

void World::FreeTask(uint64_t id) {
  auto it = m_tasks.find(id);
  if (it == m_tasks.end()) return;
  if (it->second->running) {
    it->second->stopRequested = true;
    return;
  }
  // Taken out of the map before the frame is destroyed, so destructors of the coroutine's locals
  // that call back into the world no longer find this task.
  std::unique_ptr<RoutineTask> task = std::move(it->second);
  m_tasks.erase(it);
  // Destroying the outermost frame destroys the frames of the routines it awaits.
  if (task->top) task->top.destroy();
  // Ids of freed tasks stay in m_taskOrder until they outnumber the live ones clearly enough: with
  // 10 live tasks, the list is cleaned once it holds more than 52 ids. Leftover ids do no harm, as
  // lookups in m_tasks miss them.
  if (m_taskOrder.size() > 2 * m_tasks.size() + 32) {
    std::erase_if(m_taskOrder, [this](uint64_t tid) { return !m_tasks.count(tid); });
  }
}

void World::StopRoutine(RoutineHandle handle) {
  if (handle.valid()) FreeTask(handle.id);
}

void World::StopAllRoutines(const Behaviour* host) {
  if (!host) return;
  ObjectRegistry::Id hostId = host->objectId();
  // Ids are gathered first because FreeTask erases from m_tasks, which would invalidate the
  // iteration.
  std::vector<uint64_t> ids;
  for (auto& [id, task] : m_tasks)
    if (SameObject(task->host.id(), hostId)) ids.push_back(id);
  for (uint64_t id : ids) FreeTask(id);
}

bool World::IsRoutineRunning(RoutineHandle handle) const {
  auto it = m_tasks.find(handle.id);
  return it != m_tasks.end() && !it->second->finished && !it->second->stopRequested;
}

bool World::WaitIsOver(const RoutineTask& task) const {
  using K = RoutineTask::WaitKind;
  if (task.wait == K::EndOfFrame) return false;
  // A wait is not over in the frame stored in setFrame, whatever its kind: with setFrame 10, the
  // earliest resume is in frame 11. Even a wait of zero seconds therefore lasts until the next
  // frame.
  if (m_clock.frameCount <= task.setFrame) return false;
  switch (task.wait) {
    case K::None:
    case K::NextFrame:
      return true;
    case K::Seconds:
      return m_clock.time + kTimeEpsilon >= task.until;
    case K::Realtime:
      return m_clock.realtime + kTimeEpsilon >= task.until;
    case K::Predicate:
      return !task.ready || task.ready();
    case K::EndOfFrame:
      return false;
  }
  return false;
}

void World::RunResumed() {
  // Works on a copy of the ids and looks each one up again, since a resumed routine may start or
  // stop others. Routines started meanwhile have already run their first part in StartRoutine.
  std::vector<uint64_t> order = m_taskOrder;
  for (uint64_t id : order) {
    auto it = m_tasks.find(id);
    if (it == m_tasks.end()) continue;
    RoutineTask* t = it->second.get();
    if (t->running || t->stopRequested || t->finished) continue;
    Behaviour* host = t->host.get();
    if (!host) {
      FreeTask(id);
      continue;
    }
    if (host->IsPendingDestroy()) continue;
    bool over = false;
    try {
      over = WaitIsOver(*t);
    } catch (const std::exception& e) {
      Log::Error(std::string("Routine wait condition failed: ") + e.what());
      FreeTask(id);
      continue;
    }
    if (over) ResumeTask(t);
  }

  // Scheduled calls; ones added by a call wait for the next frame.
  size_t count = m_invokes.size();
  for (size_t i = 0; i < count; ++i) {
    InvokeEntry& e = m_invokes[i];
    if (e.cancelled) continue;
    Behaviour* host = e.host.get();
    if (!host) {
      e.cancelled = true;
      continue;
    }
    if (host->IsPendingDestroy() || m_clock.time + kTimeEpsilon < e.due) continue;
    // The action is copied and the entry updated before the call, because the action may schedule
    // more calls and make m_invokes reallocate, leaving e dangling.
    Action action = e.action;
    if (e.repeating) {
      // The next due time counts from the previous one, so delays do not add up. With due 2.0,
      // interval 0.5 and time 3.2, the call runs once now and is due again at 2.5, catching up one
      // call per frame. An interval of 0 or less runs once per frame.
      e.due = e.interval > 0.0 ? e.due + e.interval : m_clock.time;
    } else {
      e.cancelled = true;
    }
    Guarded(host, "Scheduled call", [&] { action(); });
  }
  std::erase_if(m_invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

void World::RunEndOfFrame() {
  // Each id is visited once, so a routine that waits for the end of the frame again on being
  // resumed is next continued in the following frame.
  std::vector<uint64_t> order = m_taskOrder;
  for (uint64_t id : order) {
    auto it = m_tasks.find(id);
    if (it == m_tasks.end()) continue;
    RoutineTask* t = it->second.get();
    if (t->running || t->stopRequested || t->finished) continue;
    if (t->wait != RoutineTask::WaitKind::EndOfFrame) continue;
    Behaviour* host = t->host.get();
    if (!host) {
      FreeTask(id);
      continue;
    }
    if (host->IsPendingDestroy()) continue;
    ResumeTask(t);
  }
}

// --- scheduled calls ----------------------------------------------------------------------

void World::Invoke(Behaviour* host, Action action, double delay, double interval,
                   bool repeating) {
  if (!host || !action) return;
  InvokeEntry e{m_nextInvokeId++, Ref<Behaviour>(host), std::move(action),
                m_clock.time + std::max(0.0, delay), interval, repeating};
  m_invokes.push_back(std::move(e));
}

void World::CancelInvoke(const Behaviour* host, const Action* action) {
  if (!host) return;
  ObjectRegistry::Id hostId = host->objectId();
  for (auto& e : m_invokes) {
    // Entries are only marked, since RunResumed may be walking m_invokes by index and removal
    // would shift them; it erases the marked ones at its end. A null action matches every call of
    // the host.
    if (SameObject(e.host.id(), hostId) && (!action || e.action == *action)) e.cancelled = true;
  }
}

bool World::IsInvoking(const Behaviour* host, const Action* action) const {
  if (!host) return false;
  ObjectRegistry::Id hostId = host->objectId();
  for (const auto& e : m_invokes) {
    if (!e.cancelled && SameObject(e.host.id(), hostId) && (!action || e.action == *action))
      return true;
  }
  return false;
}

}  // namespace engine
