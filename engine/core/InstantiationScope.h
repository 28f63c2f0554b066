#pragma once
// While one is alive, new objects and components get their Awake/OnEnable only when the
// outermost scope ends, so that a tree built node by node (a template, a scene) is whole
// and configured before any of its hooks runs. Scopes nest.
namespace engine {

class InstantiationScope {
 public:
  InstantiationScope();
  ~InstantiationScope();
  InstantiationScope(const InstantiationScope&) = delete;
  InstantiationScope& operator=(const InstantiationScope&) = delete;
};

}  // namespace engine
