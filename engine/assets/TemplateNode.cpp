/*
 * Walks a '/'-separated path one segment per pass, so "a/b" takes child "a" and then its child
 * "b"; null means some segment matched no child, and one trailing '/' changes nothing.
 */
#include "engine/assets/TemplateNode.h"

namespace engine {

const TemplateNode* TemplateNode::Find(std::string_view path) const {
  const TemplateNode* node = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    const TemplateNode* next = nullptr;
    for (const auto& child : node->children) {
      if (child.name == segment) {
        next = &child;
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node;
}

}  // namespace engine
