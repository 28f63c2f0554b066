#pragma once
// The game's content loader: maps an asset path ("UI/View/MainView/FrameIcon") to its
// bundle (ui/view/mainview.asset) and the asset in it ("FrameIcon"), opens bundles on
// demand after their manifest dependencies, keeps them open with a use count, and closes
// idle ones in an ageing pass once 50 or more are open. Main thread only.
//
// Asset paths: the bundle part is the path without a trailing "@", or else the path's
// folder; it needs two folder levels at least (else std::invalid_argument). Bundle paths
// are lower-cased for every lookup; the asset is found by the last segment as given.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "client/assets/AssetBundleInfo.h"
#include "client/assets/CallBackAssetInfo.h"
#include "client/assets/LoadingAssetInfo.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetResolver.h"
#include "engine/assets/AssetType.h"
#include "engine/assets/Bundle.h"
#include "engine/assets/BundleManifest.h"
#include "engine/assets/ResourceFolder.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace tesmaru {

class UResources {
 public:
  static constexpr int kMaxAssetBundleCount = 50;
  static constexpr std::string_view kRootBundleName = "StreamingAssets";

  // Opens the root bundle (closing a previous one with everything loaded from it) and
  // reads its manifest; without a root bundle, bundles open without their dependencies.
  static void Init();
  // Closes every bundle, the root one included, and forgets pending asynchronous loads.
  static void Shutdown();

  // The asset at `name`, typed. On a miss "the file is not in asset bundle:<name>" is
  // logged; a template request then gets an empty placeholder template, others none.
  template <typename T>
  static std::shared_ptr<T> LoadFromAB(std::string_view name) {
    static_assert(std::is_base_of_v<engine::Asset, T>, "LoadFromAB loads assets");
    std::shared_ptr<engine::Asset> asset = LoadObjectInOS(name);
    if constexpr (std::is_same_v<T, engine::TemplateAsset>) {
      if (!asset) return MakePlaceholder();
    }
    return std::dynamic_pointer_cast<T>(std::move(asset));
  }
  // The same for a kind named at run time: none when the asset is of another kind.
  static std::shared_ptr<engine::Asset> LoadFromAB(std::string_view name, engine::AssetType type);
  // The asset at `name`, typed, or none (a miss logged as above): no placeholder, for
  // callers that must know whether the content holds it.
  template <typename T>
  static std::shared_ptr<T> FindFromAB(std::string_view name) {
    static_assert(std::is_base_of_v<engine::Asset, T>, "FindFromAB loads assets");
    return std::dynamic_pointer_cast<T>(LoadObjectInOS(name));
  }

  // A new instance of the template at `name` under `parent` (a root of the active scene when
  // null); for T other than GameObject, T on the instance's root. None when no template.
  template <typename T = engine::GameObject>
  static T* InstantiateFromAB(std::string_view name, engine::Transform* parent = nullptr,
                              bool worldPositionStays = false) {
    engine::GameObject* go = InstantiateFromAB(name, parent, worldPositionStays, engine::AssetType::Template);
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      return go;
    } else {
      return go ? go->GetComponent<T>() : nullptr;
    }
  }
  static engine::GameObject* InstantiateFromAB(std::string_view name, engine::Transform* parent,
                                               bool worldPositionStays, engine::AssetType type);

  // From the built-in resources folder instead of bundles, with no bundle bookkeeping.
  template <typename T>
  static std::shared_ptr<T> Load(std::string_view name) {
    return BuiltInResources().Load<T>(name);
  }
  static engine::GameObject* Instantiate(std::string_view name, engine::Transform* parent = nullptr);
  // The built-in folder; when never set, the packaged folder's "resources".
  static void SetResourceFolder(std::string root);

  // Opens the bundle of `name` without blocking (a routine on the entry object, or on the
  // host set below) and calls `loadRet` with the asset. Requests for a bundle already
  // being opened wait for that opening. A bundle that cannot be opened gives every waiting
  // caller an empty placeholder and logs "Faild to load AssetBundle:<name>".
  static void LoadFromABASync(std::string_view name, AssetLoadCallback loadRet);
  // The behaviour that hosts the asynchronous loads; none means the entry object.
  static void SetRoutineHost(engine::Behaviour* host);

  static void UnLoadAssetByPath(std::string_view assetPath, bool unloadAllLoadedObjects);
  // Closes the bundle holding `name`, keeping objects already loaded from it.
  static void UnLoadAssetByName(std::string_view name);
  static void ClearAllAsset();
  // With 50 or more bundles open: walks the table in opening order, marking bundles with
  // no uses left and lowering the others' counts, until the count would drop below 50;
  // closes the marked ones (loaded objects kept).
  static void ClearUnUsedAsset();

  // Rule 1: the bundle path, ".asset" added, case kept ("UI/View/NoticeView.asset").
  static std::string GetAssetPath(std::string_view assetFile);
  // Rule 3: the asset's name inside its bundle (the last segment, as given).
  static std::string GetAssetName(std::string_view assetFile);
  // Opens the bundle (after its dependencies) if needed and counts one use; none when its
  // file cannot be opened.
  static AssetBundleInfo* LoadAssetBundle(std::string_view assetBundleName);
  static std::shared_ptr<engine::Asset> LoadObject(engine::Bundle& bundle, std::string_view name);
  // An empty template: instantiating it makes one empty scene object.
  static std::shared_ptr<engine::TemplateAsset> MakePlaceholder();
  // How templates instantiated by this loader find the assets their fields name.
  static engine::AssetResolver Resolver();

  // Inspection.
  static bool IsTheAssetLoading(std::string_view bundlePath);
  static int OpenBundleCount() { return static_cast<int>(s_assetBundleDic.size()); }
  // Lower-case bundle paths in table order.
  static std::vector<std::string> GetOpenBundlePaths();
  static const AssetBundleInfo* GetAssetBundleInfo(std::string_view bundlePath);
  static bool HasManifest() { return s_assetBundleMinifest != nullptr; }

 private:
  using Table = std::list<std::pair<std::string, AssetBundleInfo>>;

  static std::shared_ptr<engine::Asset> LoadObjectInOS(std::string_view name);
  static void LoadDependencies(const std::string& assetBundleName);
  static AssetBundleInfo* AddToTable(const std::string& path, std::shared_ptr<engine::Bundle> bundle);
  static AssetBundleInfo* FindInTable(const std::string& path);
  static std::shared_ptr<LoadingAssetInfo> GetLoadingAssetInfo(std::string_view bundlePath);
  static void FinishLoading(const std::string& bundlePath, const std::shared_ptr<engine::Bundle>& bundle);
  static engine::Routine OpenBundleRoutine(std::string bundlePath, std::string name);
  static engine::ResourceFolder& BuiltInResources();

  static inline Table s_table;  // in opening order
  static inline std::unordered_map<std::string, Table::iterator> s_assetBundleDic;
  static inline std::vector<std::shared_ptr<LoadingAssetInfo>> s_loadingAssetBundleInfo;
  static inline std::vector<std::string> s_delAssetBundlePathList;
  static inline std::unordered_set<std::string> s_opening;  // guards against manifest cycles
  static inline std::shared_ptr<engine::BundleManifest> s_assetBundleMinifest;
  static inline std::shared_ptr<engine::Bundle> s_rootConfigAb;
  static inline engine::Ref<engine::Behaviour> s_routineHost;
  static inline std::unique_ptr<engine::ResourceFolder> s_resourceFolder;
  static inline std::string s_resourceRoot;
};

}  // namespace tesmaru
