/*
 * Stateless helpers for text digests, the banner ad, template instances and scene-tree search. The
 * banner calls share one condition, read afresh from UserInfoManager each time, and the tree
 * search recurses with fixed flags below its first level.
 */
#include "client/util/Utility.h"

#include <cctype>

#include "client/account/UserInfoManager.h"
#include "client/ads/AdUnitRouter.h"
#include "client/ads/PangleAdManager.h"
#include "engine/core/Quaternion.h"
#include "platform/crypto/Crypto.h"

namespace tesmaru {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, so chars above 127 must pass
    // through unsigned char first.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::string Utility::GenerateMD5(std::string_view txt) { return platform::crypto::Md5Hex(txt); }

namespace {

// Gates both showing and hiding, so HideBanner also does nothing once the id is empty.
bool BannerWanted() {
  const UserInfoManager& user = UserInfoManager::instance();
  return user.clientVersion == 1 && !user.bannerAdId.empty();
}

}  // namespace

void Utility::ShowBanner() {
  if (!BannerWanted()) return;
  if (PangleAdManager* ads = PangleAdManager::instance()) {
    ads->TryPlayPreLoadAd(PangleAdType::PAT_BANNER, UserInfoManager::instance().bannerAdId);
  }
}

void Utility::HideBanner() {
  if (BannerWanted()) AdUnitRouter::CloseBanner();
}

engine::GameObject* Utility::DrawObj(engine::Transform* grid, const ItemTemplate& objItem) {
  if (!objItem) return nullptr;
  engine::GameObject* obj = objItem(grid);
  if (!obj) return nullptr;
  engine::Transform* t = obj->transform();
  // A template may already have created the object under `grid`; it is moved only if not. The
  // local values are set afterwards because they are relative to the final parent.
  if (t->parent() != grid) t->SetParent(grid, false);
  t->SetLocalPosition(engine::Vec3::zero());
  t->SetLocalScale(engine::Vec3::one());
  t->SetLocalRotation(engine::Quaternion::identity());
  return obj;
}

engine::Transform* Utility::FindTransform(engine::Transform* root, std::string_view name, bool withDisable,
                                          bool isIgnoreCase) {
  if (!root) return nullptr;
  const std::string& own = root->gameObject()->name();
  if (isIgnoreCase ? EqualsIgnoreCase(own, name) : own == name) return root;
  for (int i = 0; i < root->childCount(); ++i) {
    engine::Transform* child = root->GetChild(i);
    // Skips the child together with its whole subtree, not just its own name.
    if (!withDisable && !child->gameObject()->activeInHierarchy()) continue;
    // A child's subtree is searched before its next sibling, and the first match wins. If `root`
    // has children A and X, and A has a child also named X, the X under A is returned.
    if (engine::Transform* hit = FindTransform(child, name, true, false)) return hit;
  }
  return nullptr;
}

}  // namespace tesmaru
