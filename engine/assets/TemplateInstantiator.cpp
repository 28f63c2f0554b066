/*
 * Builds scene objects from a template in two passes. The first creates the objects and
 * components, records each node's object under its path and queues the components; the second
 * binds the queued fields, so a field can refer to a node that comes later in the tree. An
 * instantiation scope is opened before the first object and closes after binding, which is what
 * holds back waking until the fields are set. Problems are reported and the rest is still built.
 * Checking walks the same tree with the same paths but creates nothing.
 */
#include "engine/assets/TemplateInstantiator.h"

#include "engine/assets/BindContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstantiationScope.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// The template's root has the empty path, so its child is "Panel" and the grandchild "Panel/Icon",
// without the root's name.
std::string JoinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

// Collects the problems of one instantiation (or check), each with its place.
class Reporter {
 public:
  Reporter(const TemplateAsset& tpl, std::vector<std::string>* out, bool log)
      : m_tpl(tpl), m_out(out), m_log(log) {}

  // Empty component or field names are left out of the line. A full one reads: template "T": node
  // "Root/Panel", component "C", field "f": message.
  void Report(const std::string& nodePath, const std::string& component,
              const std::string& field, const std::string& message) {
    std::string line = "template \"" + m_tpl.name() + "\": node \"" + Shown(nodePath) + "\"";
    if (!component.empty()) line += ", component \"" + component + "\"";
    if (!field.empty()) line += ", field \"" + field + "\"";
    line += ": " + message;
    if (m_log) Log::Error(line);
    // Logged first, because the line is moved away here.
    if (m_out) m_out->push_back(std::move(line));
  }

 private:
  // Puts the root's name back in front, since node paths leave it out.
  std::string Shown(const std::string& path) const {
    return path.empty() ? m_tpl.root().name : m_tpl.root().name + "/" + path;
  }
  // Held by reference, so the template must outlive the reporter.
  const TemplateAsset& m_tpl;
  std::vector<std::string>* m_out;
  bool m_log;
};

// A component waiting for its fields. data points into the template and type into the registry, so
// both must stay unchanged until Bind has run.
struct Pending {
  Component* component;
  const TemplateNode::ComponentData* data;
  const ComponentRegistry::Type* type;
  std::string path;
};

void ApplyPlacement(Transform& t, const TemplateNode& node) {
  t.SetLocalPosition(node.position);
  t.SetLocalEulerAngles(node.rotation);
  t.SetLocalScale(node.scale);
  // A node without a rect never has SetIsRect called on it and takes only position, rotation and
  // scale.
  if (node.rect) {
    t.SetIsRect(true);
    t.SetAnchorMin(node.rect->anchorMin);
    t.SetAnchorMax(node.rect->anchorMax);
    t.SetPivot(node.rect->pivot);
    t.SetSizeDelta(node.rect->sizeDelta);
    t.SetAnchoredPosition(node.rect->anchoredPosition);
  }
}

// Fill may run several times, once for each root of a scene, and gathers nodes and pending
// components across the calls. Bind comes once, after the last Fill, so that references between
// the roots can be found too.
class Builder {
 public:
  Builder(const ComponentRegistry& registry, Reporter& reporter)
      : m_registry(registry), m_reporter(reporter) {}

  // Builds `node` (already created as `go`) and everything below it.
  void Fill(GameObject* go, const TemplateNode& node, const std::string& path) {
    m_nodes.emplace(path, go);
    ApplyPlacement(*go->transform(), node);
    // A component that cannot be added is reported and skipped; the node's other components and
    // its children are still built.
    for (const auto& data : node.components) {
      const ComponentRegistry::Type* type = m_registry.Find(data.type);
      if (!type) {
        m_reporter.Report(path, data.type, "", "unknown component type");
        continue;
      }
      // A type can be registered without a way to add it, so finding it is not enough.
      if (!type->add) {
        m_reporter.Report(path, data.type, "", "this component cannot be added by a template");
        continue;
      }
      Component* c = type->add(*go);
      if (!c) {
        m_reporter.Report(path, data.type, "", "the object refused the component");
        continue;
      }
      // Queued rather than bound now: its fields may name nodes or components that do not exist
      // yet. A node's components are queued ahead of those of its children.
      m_pending.push_back({c, &data, type, path});
    }
    for (const auto& child : node.children) {
      GameObject* childObject = GameObject::Create(child.name, go->transform());
      Fill(childObject, child, JoinPath(path, child.name));
    }
    // Set last, when the node's components and its whole subtree are in place.
    go->SetActive(node.active);
  }

  void Bind(const AssetResolver& resolver) {
    BindContext ctx(m_registry, resolver, m_nodes, true);
    for (const auto& p : m_pending) {
      // A field that fails is reported and the loop goes on, so one call can report several
      // problems.
      for (const auto& [key, value] : p.data->fields.items()) {
        const BoundField* bound = p.type->FindField(key);
        if (!bound) {
          m_reporter.Report(p.path, p.data->type, key, "not a field of this component");
          continue;
        }
        std::string error;
        if (!bound->bind(*p.component, value, ctx, error)) {
          m_reporter.Report(p.path, p.data->type, key, error);
        }
      }
    }
  }

  void Remember(const std::string& path, GameObject* go) { m_nodes.emplace(path, go); }

 private:
  const ComponentRegistry& m_registry;
  Reporter& m_reporter;
  BindContext::NodeMap m_nodes;
  std::vector<Pending> m_pending;
};

// Gathers the same paths that Fill would record, with null in place of objects. That is enough to
// tell whether a referenced node exists.
void CollectPaths(const TemplateNode& node, const std::string& path, BindContext::NodeMap& out) {
  out.emplace(path, nullptr);
  for (const auto& child : node.children) CollectPaths(child, JoinPath(path, child.name), out);
}

// Dry counterpart of Fill and Bind: same lookups and messages, but check instead of bind. Since
// nothing is queued, the paths of the whole template must be in ctx before the first call.
void CheckNode(const TemplateNode& node, const std::string& path, const BindContext& ctx,
               const ComponentRegistry& registry, Reporter& reporter) {
  for (const auto& data : node.components) {
    const ComponentRegistry::Type* type = registry.Find(data.type);
    if (!type) {
      reporter.Report(path, data.type, "", "unknown component type");
      continue;
    }
    if (!type->add) {
      reporter.Report(path, data.type, "", "this component cannot be added by a template");
      continue;
    }
    for (const auto& [key, value] : data.fields.items()) {
      const BoundField* bound = type->FindField(key);
      std::string error;
      if (!bound) {
        reporter.Report(path, data.type, key, "not a field of this component");
      } else if (!bound->check(value, ctx, error)) {
        reporter.Report(path, data.type, key, error);
      }
    }
  }
  for (const auto& child : node.children) {
    CheckNode(child, JoinPath(path, child.name), ctx, registry, reporter);
  }
}

}  // namespace

GameObject* TemplateInstantiator::Instantiate(const TemplateAsset& tpl, Transform* parent,
                                              bool worldPositionStays,
                                              const AssetResolver& resolver,
                                              std::vector<std::string>* errors,
                                              const ComponentRegistry& registry) {
  Reporter reporter(tpl, errors, true);
  InstantiationScope scope;
  Builder builder(registry, reporter);
  const TemplateNode& root = tpl.root();
  // With worldPositionStays the root is created without the parent, so its placement is applied as
  // a world placement. For a root at x 1 and an unrotated, unscaled parent at x 10, it ends at
  // world x 1; otherwise the 1 is local and it ends at 11.
  GameObject* go = GameObject::Create(root.name, worldPositionStays ? nullptr : parent);
  builder.Fill(go, root, "");
  // Attached after Fill, when the placement to be kept has been set, and before Bind, so fields
  // are bound with the final parent in place.
  if (worldPositionStays && parent) go->transform()->SetParent(parent, true);
  builder.Bind(resolver);
  return go;
}

std::vector<GameObject*> TemplateInstantiator::InstantiateScene(const TemplateAsset& tpl,
                                                                Scene& scene,
                                                                const AssetResolver& resolver,
                                                                std::vector<std::string>* errors,
                                                                const ComponentRegistry& registry) {
  Reporter reporter(tpl, errors, true);
  InstantiationScope scope;
  Builder builder(registry, reporter);
  const TemplateNode& root = tpl.root();
  // Reported once per component, then ignored; the children are built regardless. The root's
  // placement and active flag are not applied either, as no object stands for it.
  for (const auto& data : root.components) {
    reporter.Report("", data.type, "", "a scene's root node takes no components");
  }
  std::vector<GameObject*> roots;
  for (const auto& child : root.children) {
    GameObject* go = GameObject::Create(child.name, scene);
    // Paths start at the child's own name, just as they do below the root in Instantiate, so
    // references read the same in both cases.
    builder.Fill(go, child, child.name);
    roots.push_back(go);
  }
  builder.Bind(resolver);
  return roots;
}

void TemplateInstantiator::RegisterScene(std::string sceneName,
                                         std::shared_ptr<const TemplateAsset> tpl,
                                         AssetResolver resolver,
                                         const ComponentRegistry& registry) {
  // The callback runs when the scene is loaded, long after this call returns. It shares ownership
  // of the template and holds its own resolver, but keeps only a pointer to the registry, which
  // must therefore outlive the registration.
  const ComponentRegistry* reg = &registry;
  SceneManager::RegisterScene(std::move(sceneName),
                              [tpl = std::move(tpl), resolver = std::move(resolver), reg](Scene& scene) {
                                // No error list is passed, so problems met while loading the scene
                                // go to the log alone.
                                InstantiateScene(*tpl, scene, resolver, nullptr, *reg);
                              });
}

std::vector<std::string> TemplateInstantiator::Check(const TemplateAsset& tpl,
                                                     const ComponentRegistry& registry,
                                                     bool asScene) {
  std::vector<std::string> errors;
  // Collects without logging; the caller decides what to do with the list.
  Reporter reporter(tpl, &errors, false);
  BindContext::NodeMap nodes;
  CollectPaths(tpl.root(), "", nodes);
  if (asScene) {
    // InstantiateScene creates no object for the root, so a reference to the empty path must count
    // as missing here too.
    nodes.erase("");
    for (const auto& data : tpl.root().components) {
      reporter.Report("", data.type, "", "a scene's root node takes no components");
    }
  }
  // An empty resolver will do, because checking loads no assets.
  AssetResolver none;
  BindContext ctx(registry, none, nodes, false);
  if (asScene) {
    for (const auto& child : tpl.root().children) {
      CheckNode(child, child.name, ctx, registry, reporter);
    }
  } else {
    CheckNode(tpl.root(), "", ctx, registry, reporter);
  }
  return errors;
}

}  // namespace engine
