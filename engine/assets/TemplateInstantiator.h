#pragma once
// Turns a template into scene objects: builds every node, adds the components, binds
// their fields (node, component, sprite and asset references included), and only then lets
// the objects wake. Also registers scenes made from templates. See docs/template-format.md.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetResolver.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/TemplateAsset.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

class TemplateInstantiator {
 public:
  // A new instance of `tpl` as the last child of `parent` (a root of the active scene when
  // null). Binding errors are logged, appended to `errors` when given, and leave the field
  // at its default; the instance is built all the same. Objects keep the template's names.
  static GameObject* Instantiate(const TemplateAsset& tpl, Transform* parent,
                                 bool worldPositionStays, const AssetResolver& resolver,
                                 std::vector<std::string>* errors = nullptr,
                                 const ComponentRegistry& registry = ComponentRegistry::Global());

  // The root node's children as root objects of `scene`, in order; the root node itself is
  // not created (and may have no components).
  static std::vector<GameObject*> InstantiateScene(
      const TemplateAsset& tpl, Scene& scene, const AssetResolver& resolver,
      std::vector<std::string>* errors = nullptr,
      const ComponentRegistry& registry = ComponentRegistry::Global());

  // Registers `sceneName` with the scene manager; loading it instantiates the template.
  static void RegisterScene(std::string sceneName, std::shared_ptr<const TemplateAsset> tpl,
                            AssetResolver resolver,
                            const ComponentRegistry& registry = ComponentRegistry::Global());

  // Every problem that can be found without building objects or loading assets: unknown
  // types and fields, values of the wrong shape, references to missing nodes or unknown
  // component types, sprite texts without '|'. Empty when the template is sound.
  static std::vector<std::string> Check(const TemplateAsset& tpl,
                                        const ComponentRegistry& registry = ComponentRegistry::Global(),
                                        bool asScene = false);
};

}  // namespace engine
