/*
 * Gathers in one list the asset paths that the client's classes ask for, each with its type and a
 * label naming the requester. Most paths come from the constants and tables of the classes that
 * use them, so a changed path carries over, but a new constant has to be added here by hand. The
 * list is built afresh on each call and opens nothing.
 */
#include "client/assets/RequestedAssets.h"

#include "client/assets/GameFonts.h"

#include "client/config/Config.h"
#include "client/config/ConfigManager.h"
#include "client/config/ConfigTypeEnum.h"
#include "client/config/SoundConfig.h"
#include "client/config/UiConfig.h"
#include "client/core/Client.h"
#include "client/game/IdiomBookView.h"
#include "client/game/IdiomDictionary.h"
#include "client/game/MainView.h"
#include "client/rewards/CashRecordView.h"
#include "client/rewards/CashView.h"
#include "client/ui/NoticeMessage.h"
#include "client/ui/ViewManager.h"
#include "client/ui/ViewType.h"

namespace tesmaru {

std::string RequestedAssets::AtlasPath(std::string_view tag) { return std::string(kAtlasRoot) + std::string(tag); }

// A scene's template has the same name as its folder: "Abc" gives the scene root followed by
// "Abc/Abc".
std::string RequestedAssets::ScenePath(std::string_view sceneName) {
  return std::string(kSceneRoot) + std::string(sceneName) + "/" + std::string(sceneName);
}

std::vector<std::string_view> RequestedAssets::TemplateScenes() {
  return {Config::kBridgeSceneName, Config::kLoginSceneName, Config::kGameSceneName};
}

std::vector<RequestedAssets::Entry> RequestedAssets::All() {
  using engine::AssetType;
  std::vector<Entry> list;
  auto add = [&list](std::string_view path, AssetType type, std::string requester) {
    // The path is copied into the entry because several callers pass a temporary string, which is
    // gone once the call ends. Duplicates are kept: a path added twice gives two entries, each
    // with its own requester.
    list.push_back({std::string(path), type, std::move(requester)});
  };

  add(Client::kLoadingViewPath, AssetType::Template, "Client (loading screen)");
  add(GameFonts::kMainFontPath, AssetType::Font, "GameFonts (text)");
  add(GameFonts::kLatinFontPath, AssetType::Font, "GameFonts (Latin fallback)");
  // Scenes come from TemplateScenes, so a scene added there is listed here too.
  for (std::string_view scene : TemplateScenes()) add(ScenePath(scene), AssetType::Template, "InitApp (scenes)");
  // The view table holds paths relative to the view root, which is put in front here. A view added
  // to the table needs no change in this function.
  for (const auto& [type, path] : ViewManager::DefaultViewTypePaths())
    add(std::string(ViewManager::kViewRoot) + path, AssetType::Template, "ViewManager (" + ViewTypeName(type) + ")");
  add(MainView::kFrameIconPath, AssetType::Template, "MainView (board cell)");
  add(CashView::kCashItemPath, AssetType::Template, "CashView (option item)");
  add(CashRecordView::kCashRecordItemPath, AssetType::Template, "CashRecordView (record item)");
  add(IdiomBookView::kItemPath, AssetType::Template, "IdiomBookView (idiom row)");
  add(IdiomDictionary::kAssetPath, AssetType::Text, "IdiomDictionary (idioms with pinyin)");
  add(NoticeMessage::kTipPath, AssetType::Template, "NoticeMessage");
  add(NoticeMessage::kBoxPath, AssetType::Template, "NoticeMessage");
  add(NoticeMessage::kOnlySureBoxPath, AssetType::Template, "NoticeMessage");
  add(NoticeMessage::kVideoEnterBox, AssetType::Template, "NoticeMessage");
  add(NoticeMessage::kLockScreenPath, AssetType::Template, "NoticeMessage");
  // The tables are named one by one, so a new ConfigTypeEnum value is listed only once it is added
  // here. The path comes from ConfigManager, which keeps it tied to the enum value.
  for (ConfigTypeEnum table : {ConfigTypeEnum::Errorcode, ConfigTypeEnum::Gamearg, ConfigTypeEnum::Phrase,
                               ConfigTypeEnum::Tiplang})
    add(ConfigManager::GetResPathNameByTypeEnum(table), AssetType::Text,
        "ConfigManager (" + std::string(ConfigTypeName(table)) + ")");
  add(UiConfig::sBgViewSoundPath, AssetType::Audio, "MainView (music)");
  add(UiConfig::sSuccessViewSoundPath, AssetType::Audio, "SuccessView");
  add(UiConfig::sFailViewSoundPath, AssetType::Audio, "FailView");
  // These sounds share one requester label, so an entry is told apart from the others by its path
  // alone.
  for (std::string_view sound : {SoundConfig::kGameMusic, SoundConfig::kWinSound, SoundConfig::kLoseSound,
                                 SoundConfig::kButtonSound, SoundConfig::kWarnTipSound})
    add(sound, AssetType::Audio, "SoundConfig");
  return list;
}

}  // namespace tesmaru
