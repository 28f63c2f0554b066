/*
 * Turns asset paths into open bundles and the assets in them. A synchronous load resolves the
 * bundle path, opens the dependencies and then the bundle, counts a use and reads the asset; an
 * asynchronous one joins or creates a pending entry, and a routine ends it through FinishLoading.
 * s_table holds the open bundles in opening order and s_assetBundleDic finds them by lower-case
 * path, so both must change together. Init has to run before loads that need their dependencies
 * opened, because the manifest comes from the root bundle.
 */
#include "client/assets/UResources.h"

#include <algorithm>
#include <stdexcept>

#include "client/assets/AsciiLower.h"
#include "client/assets/UPlatform.h"
#include "client/core/Client.h"
#include "engine/assets/BundleOpenOperation.h"
#include "engine/assets/TemplateInstantiator.h"
#include "engine/core/Log.h"

namespace tesmaru {

void UResources::Init() {
  const std::string url = UPlatform::instance().GetDownloadingURL(kRootBundleName, true);
  if (s_rootConfigAb) {
    s_rootConfigAb->Close(true);
    s_rootConfigAb.reset();
  }
  // Dropped before the new root bundle is opened, so a failed open leaves no manifest rather than
  // the dependency lists of the old one.
  s_assetBundleMinifest.reset();
  s_rootConfigAb = engine::Bundle::Open(url);
  if (s_rootConfigAb) {
    s_assetBundleMinifest = s_rootConfigAb->Load<engine::BundleManifest>(engine::BundleManifest::kAssetName);
  }
}

void UResources::Shutdown() {
  ClearAllAsset();
  // A routine still opening a bundle then finds no entry in FinishLoading and calls nobody back,
  // unless the same bundle has been requested anew.
  s_loadingAssetBundleInfo.clear();
  s_assetBundleMinifest.reset();
  if (s_rootConfigAb) s_rootConfigAb->Close(false);
  s_rootConfigAb.reset();
  s_resourceFolder.reset();
}

// "UI/View/MainView/FrameIcon" gives "UI/View/MainView.asset", and "UI/View/NoticeView@" gives
// "UI/View/NoticeView.asset". "UI/Icon" leaves the bundle "UI", which has no slash, and throws.
std::string UResources::GetAssetPath(std::string_view assetFile) {
  std::string_view bundle;
  if (assetFile.ends_with('@')) {
    bundle = assetFile.substr(0, assetFile.size() - 1);
  } else {
    const auto slash = assetFile.rfind('/');
    bundle = slash == std::string_view::npos ? std::string_view{} : assetFile.substr(0, slash);
  }
  if (bundle.find('/') == std::string_view::npos) {
    throw std::invalid_argument("asset path \"" + std::string(assetFile) +
                                "\" needs two folder levels before its bundle");
  }
  return std::string(bundle) + ".asset";
}

std::string UResources::GetAssetName(std::string_view assetFile) {
  const auto slash = assetFile.rfind('/');
  return std::string(slash == std::string_view::npos ? assetFile : assetFile.substr(slash + 1));
}

// The pointer stays good while other bundles are added or closed, since list nodes don't move; it
// dangles once this entry itself is unloaded.
AssetBundleInfo* UResources::FindInTable(const std::string& path) {
  auto it = s_assetBundleDic.find(path);
  return it == s_assetBundleDic.end() ? nullptr : &it->second->second;
}

// The path must be lower-case and not in the table yet: a second entry would take over the
// dictionary slot and leave the first node out of reach of lookups. Callers check FindInTable
// first.
AssetBundleInfo* UResources::AddToTable(const std::string& path, std::shared_ptr<engine::Bundle> bundle) {
  s_table.emplace_back(path, AssetBundleInfo(std::move(bundle)));
  auto last = std::prev(s_table.end());
  s_assetBundleDic[path] = last;
  return &last->second;
}

void UResources::LoadDependencies(const std::string& assetBundleName) {
  if (!s_assetBundleMinifest) return;
  // A copy: opening a dependency may run code that replaces the manifest.
  const std::vector<std::string> dependencies = s_assetBundleMinifest->GetAllDependencies(assetBundleName);
  // Each dependency goes through the full load, so it gains a use and brings in its own
  // dependencies. One that fails to open does not stop the rest.
  for (const std::string& dependency : dependencies) LoadAssetBundle(dependency);
}

AssetBundleInfo* UResources::LoadAssetBundle(std::string_view assetBundleName) {
  const std::string name = AsciiLower(assetBundleName);
  // A manifest read from a writable folder could name a bundle among its own dependencies.
  if (!s_opening.insert(name).second) {
    engine::Log::Error("bundle " + name + " depends on itself through the manifest");
    // On a cycle the walk ends here with whatever is in the table, null if the bundle is not open
    // yet, and no use is counted.
    return FindInTable(name);
  }
  // Done even when the bundle is already open, so that each load also renews the uses of its
  // dependencies and the ageing pass does not close them ahead of it.
  LoadDependencies(name);
  s_opening.erase(name);

  AssetBundleInfo* info = FindInTable(name);
  if (!info) {
    std::shared_ptr<engine::Bundle> bundle = engine::Bundle::Open(UPlatform::instance().GetDownloadingURL(name, true));
    if (!bundle) return nullptr;
    info = AddToTable(name, std::move(bundle));
  }
  info->UseOnce();
  return info;
}

std::shared_ptr<engine::Asset> UResources::LoadObject(engine::Bundle& bundle, std::string_view name) {
  return bundle.Load(GetAssetName(name));
}

// A bundle that won't open and an asset absent from its bundle end in the same log line and a null
// result. A malformed path throws std::invalid_argument through to the caller.
std::shared_ptr<engine::Asset> UResources::LoadObjectInOS(std::string_view name) {
  std::shared_ptr<engine::Asset> asset;
  if (AssetBundleInfo* info = LoadAssetBundle(GetAssetPath(name)); info && info->GetAssetBundle()) {
    asset = LoadObject(*info->GetAssetBundle(), name);
  }
  if (!asset) engine::Log::Error("the file is not in asset bundle:" + std::string(name));
  return asset;
}

std::shared_ptr<engine::Asset> UResources::LoadFromAB(std::string_view name, engine::AssetType type) {
  std::shared_ptr<engine::Asset> asset = LoadObjectInOS(name);
  if (!asset) return type == engine::AssetType::Template ? MakePlaceholder() : nullptr;
  // The placeholder stands in only for an asset that was not found; one of another kind gives
  // null, even for a template request.
  return asset->type() == type ? asset : nullptr;
}

std::shared_ptr<engine::TemplateAsset> UResources::MakePlaceholder() {
  engine::TemplateNode root;
  root.name = "GameObject";
  return std::make_shared<engine::TemplateAsset>("GameObject", std::move(root));
}

engine::AssetResolver UResources::Resolver() {
  engine::AssetResolver resolver;
  resolver.asset = [](std::string_view assetPath) -> std::shared_ptr<engine::Asset> {
    // A malformed path in a template's field is logged and resolves to nothing, so the exception
    // does not break off the instantiation.
    try {
      return LoadObjectInOS(assetPath);
    } catch (const std::invalid_argument& e) {
      engine::Log::Error(e.what());
      return nullptr;
    }
  };
  // Atlases stay with the engine's late-bound requests, which the entry object answers.
  return resolver;
}

engine::GameObject* UResources::InstantiateFromAB(std::string_view name, engine::Transform* parent,
                                                  bool worldPositionStays, engine::AssetType type) {
  // For the template type a miss arrives here as the placeholder, so the caller gets an empty
  // object named "GameObject" instead of null.
  auto tpl = std::dynamic_pointer_cast<engine::TemplateAsset>(LoadFromAB(name, type));
  if (!tpl) return nullptr;
  return engine::TemplateInstantiator::Instantiate(*tpl, parent, worldPositionStays, Resolver());
}

void UResources::SetResourceFolder(std::string root) {
  s_resourceRoot = std::move(root);
  s_resourceFolder.reset();
}

engine::ResourceFolder& UResources::BuiltInResources() {
  // Built on first use and kept until SetResourceFolder or Shutdown drops it, so a later change of
  // the content folder alone does not move it.
  if (!s_resourceFolder) {
    std::string root = s_resourceRoot.empty() ? UPlatform::instance().GetAssetBundleBaseUrl() + "resources" : s_resourceRoot;
    s_resourceFolder = std::make_unique<engine::ResourceFolder>(std::move(root));
  }
  return *s_resourceFolder;
}

engine::GameObject* UResources::Instantiate(std::string_view name, engine::Transform* parent) {
  auto tpl = Load<engine::TemplateAsset>(name);
  if (!tpl) return nullptr;
  return engine::TemplateInstantiator::Instantiate(*tpl, parent, false, engine::AssetResolver{});
}

void UResources::SetRoutineHost(engine::Behaviour* host) { s_routineHost = host; }

bool UResources::IsTheAssetLoading(std::string_view bundlePath) { return GetLoadingAssetInfo(bundlePath) != nullptr; }

// Pending names are stored lower-case and compared as given, so the argument must be the
// lower-case bundle path with its ".asset" ending.
std::shared_ptr<LoadingAssetInfo> UResources::GetLoadingAssetInfo(std::string_view bundlePath) {
  for (const auto& loading : s_loadingAssetBundleInfo)
    if (loading->name == bundlePath) return loading;
  return nullptr;
}

void UResources::LoadFromABASync(std::string_view name, AssetLoadCallback loadRet) {
  const std::string bundle = AsciiLower(GetAssetPath(name));
  CallBackAssetInfo request{std::string(name), std::move(loadRet)};
  // One opening serves all requests for the bundle; each keeps its own asset name and callback in
  // the shared entry.
  if (auto pending = GetLoadingAssetInfo(bundle)) {
    pending->AddCallBackAssetInfo(std::move(request));
    return;
  }
  auto loading = std::make_shared<LoadingAssetInfo>(bundle);
  loading->AddCallBackAssetInfo(std::move(request));
  // Listed before the routine starts, because FinishLoading finds the callbacks only through this
  // list.
  s_loadingAssetBundleInfo.push_back(loading);

  engine::Behaviour* host = s_routineHost ? s_routineHost.get() : Client::instance();
  if (!host || !host->gameObject()->activeInHierarchy()) {
    engine::Log::Error("no active object hosts the asynchronous load of " + std::string(name));
    // Finishing with no bundle answers the waiting callers and removes the entry; left in the
    // list, it would make later requests for this bundle wait on an opening that never started.
    FinishLoading(bundle, nullptr);
    engine::Log::Error("Faild to load AssetBundle:" + std::string(name));
    return;
  }
  host->StartRoutine(OpenBundleRoutine(bundle, std::string(name)));
}

// Both strings are taken by value because the routine outlives the call that starts it.
engine::Routine UResources::OpenBundleRoutine(std::string bundlePath, std::string name) {
  std::shared_ptr<engine::Bundle> bundle;
  if (AssetBundleInfo* existing = FindInTable(bundlePath)) {
    bundle = existing->GetAssetBundle();
  } else {
    engine::BundleOpenOperation open(UPlatform::instance().GetDownloadingURL(bundlePath, true));
    for (;;) {
      // One step per frame, with the finish checked before waiting, so an opening done in its
      // first step costs no frame.
      open.Step();
      if (open.isDone()) break;
      co_await engine::NextFrame();
    }
    bundle = open.bundle();
    if (bundle) {
      if (AssetBundleInfo* opened = FindInTable(bundlePath)) {
        // A synchronous load opened it meanwhile: keep that one and count this load on it.
        bundle->Close(false);
        bundle = opened->GetAssetBundle();
        opened->UseOnce();
      } else {
        AddToTable(bundlePath, bundle)->UseOnce();
      }
    }
  }
  if (bundle) {
    // Dependencies open synchronously here, before FinishLoading hands the bundle to the waiting
    // callbacks.
    LoadDependencies(bundlePath);
    FinishLoading(bundlePath, bundle);
  } else {
    FinishLoading(bundlePath, nullptr);
    engine::Log::Error("Faild to load AssetBundle:" + name);
  }
}

void UResources::FinishLoading(const std::string& bundlePath, const std::shared_ptr<engine::Bundle>& bundle) {
  // This shared pointer keeps the entry alive after it leaves the list and while its callbacks
  // run.
  std::shared_ptr<LoadingAssetInfo> loading = GetLoadingAssetInfo(bundlePath);
  if (!loading) return;
  // Out of the pending list first: a callback that asks for this bundle again starts anew.
  std::erase(s_loadingAssetBundleInfo, loading);
  loading->Finish(bundle);
}

void UResources::UnLoadAssetByPath(std::string_view assetPath, bool unloadAllLoadedObjects) {
  const std::string path = AsciiLower(assetPath);
  auto it = s_assetBundleDic.find(path);
  if (it == s_assetBundleDic.end()) return;
  if (const auto& bundle = it->second->second.GetAssetBundle()) {
    bundle->Close(unloadAllLoadedObjects);
  } else {
    engine::Log::Error("the asset path:" + path + " asset is null");
  }
  // The list node goes first, as its iterator is read from the dictionary entry erased next.
  s_table.erase(it->second);
  s_assetBundleDic.erase(it);
}

void UResources::UnLoadAssetByName(std::string_view name) { UnLoadAssetByPath(GetAssetPath(name), false); }

void UResources::ClearAllAsset() {
  s_delAssetBundlePathList.clear();
  // The paths are copied out first because unloading erases from s_table, which would break a walk
  // over it.
  for (const auto& [path, info] : s_table) s_delAssetBundlePathList.push_back(path);
  for (const std::string& path : s_delAssetBundlePathList) UnLoadAssetByPath(path, false);
  s_delAssetBundlePathList.clear();
}

void UResources::ClearUnUsedAsset() {
  const int n = OpenBundleCount();
  if (n < kMaxAssetBundleCount) return;
  s_delAssetBundlePathList.clear();
  int marked = 0;
  for (auto& [path, info] : s_table) {
    // With 52 bundles open the walk ends at the third mark, leaving 49, and entries after that
    // point keep their counts. An entry with two uses left is lowered by two passes that reach it
    // and can be marked by the third, if nothing loads it in between.
    if (n - marked <= kMaxAssetBundleCount - 1) break;
    if (info.GetUseCount() <= 0) {
      s_delAssetBundlePathList.push_back(path);
      ++marked;
    } else {
      info.UnUseOnce();
    }
  }
  for (const std::string& path : s_delAssetBundlePathList) UnLoadAssetByPath(path, false);
  s_delAssetBundlePathList.clear();
}

std::vector<std::string> UResources::GetOpenBundlePaths() {
  std::vector<std::string> out;
  out.reserve(s_table.size());
  for (const auto& [path, info] : s_table) out.push_back(path);
  return out;
}

const AssetBundleInfo* UResources::GetAssetBundleInfo(std::string_view bundlePath) {
  return FindInTable(AsciiLower(bundlePath));
}

}  // namespace tesmaru
