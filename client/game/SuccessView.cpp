/*
 * Runs the level-passed screen: BeginShow picks a panel by clientVersion, fills the texts, plays
 * the sound and then starts the adverts. The idioms are read from the MainView at that moment, so
 * it must still hold the finished level's list. The shared UserInfoManager is asked again on
 * hiding whether a native advert has to be closed. The advert button goes through the claim, whose
 * success ends in ShowReward; the other two buttons only hide the view.
 */
#include "client/game/SuccessView.h"

#include "client/account/UserInfoManager.h"
#include "client/audio/AudioMgr.h"
#include "client/config/ConfigUtility.h"
#include "client/config/UiConfig.h"
#include "client/game/GameAdvertiser.h"
#include "client/game/IdiomDictionary.h"
#include "client/game/MainView.h"
#include "client/game/TipFormatter.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "client/ui/ViewManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace tesmaru {

namespace {

// The handler is a template argument, so one helper serves all three buttons. An unset button is
// skipped without a log and simply gets no click handler, so the fields must be filled before
// OnCreated runs.
template <auto Method>
void BindClick(const engine::Ref<engine::GameObject>& button, SuccessView* view) {
  if (!button) return;
  UGUIPointClickEventListener::Get(button.get())->onClick =
      UGUIPointClickEventListener::VoidDelegate::Bind<Method>(view);
}

}  // namespace

void SuccessView::Bind(engine::FieldBinder<SuccessView>& b) {
  b.Field("m_PurePanel", &SuccessView::m_PurePanel)
      .Field("m_AdPanel", &SuccessView::m_AdPanel)
      .Field("m_ShowAdBtn", &SuccessView::m_ShowAdBtn)
      .Field("m_NextBtn", &SuccessView::m_NextBtn)
      .Field("m_BackBtn", &SuccessView::m_BackBtn)
      .Field("m_Tip", &SuccessView::m_Tip)
      .Field("m_AdIdiomText", &SuccessView::m_AdIdiomText)
      .Field("m_PureIdiomText", &SuccessView::m_PureIdiomText);
}

void SuccessView::OnCreated() {
  BindClick<&SuccessView::OnClickBackBtn>(m_BackBtn, this);
  BindClick<&SuccessView::OnClickShowAdBtn>(m_ShowAdBtn, this);
  BindClick<&SuccessView::OnClickNextBtn>(m_NextBtn, this);
}

void SuccessView::BeginShow(const Args& args) {
  ViewBase::BeginShow(args);
  const int version = UserInfoManager::instance().clientVersion;
  // A clientVersion other than 0 or 1 switches both panels off.
  if (m_PurePanel) m_PurePanel->SetActive(version == 0);
  if (m_AdPanel) m_AdPanel->SetActive(version == 1);
  ShowWithdrawHint();
  // The idioms of the level just won, to learn them as well as to solve them.
  const ViewManager* views = ViewManager::instance();
  // With no manager, or no view of type MainView, the list counts as empty and both texts are
  // cleared, so no idioms of an earlier level stay on screen.
  const auto* board = views ? dynamic_cast<const MainView*>(views->GetView(ViewType::MainView)) : nullptr;
  const std::string lines = board ? IdiomLines(board->levelIdioms()) : std::string();
  for (const auto& text : {m_AdIdiomText, m_PureIdiomText}) {
    if (text) text->text = lines;
  }
  if (AudioMgr* audio = AudioMgr::instance()) audio->PlaySoundClip(UiConfig::sSuccessViewSoundPath, false, 1.0f, -1);
  OnShowBanner();
  ShowFullAd();
}

std::string SuccessView::IdiomLines(const std::vector<std::string>& idioms) {
  std::string lines;
  for (const std::string& idiom : idioms) {
    // The break goes before every entry but the first, so the text has no trailing newline and an
    // empty list gives an empty string.
    if (!lines.empty()) lines += '\n';
    lines += idiom;
    const std::string pinyin = IdiomDictionary::instance().Pinyin(idiom);
    if (!pinyin.empty()) lines += "  " + pinyin;
  }
  return lines;
}

void SuccessView::ShowWithdrawHint() {
  if (!m_Tip) return;
  UserInfoManager& user = UserInfoManager::instance();
  // Takes the first option in list order that costs more than the player has, not the cheapest
  // one. With money 300 and options 100, 500 and 1000 it stops at 500 and reports 200 missing; an
  // option costing exactly 300 would be passed over.
  for (const RedPacketSys& option : user.redPacketSysList()) {
    if (option.needMoney > user.money) {
      const TiplangData* tip = ConfigUtility::GetTiplangData(8);
      // Argument 0 is the shortfall, widened before the subtraction so it is not computed in int,
      // and argument 1 is the option's cashName. Without tip entry 8 the hint becomes empty text.
      m_Tip->text = TipFormatter::Format(tip ? tip->glValue() : std::string(),
                                         {std::to_string(static_cast<long long>(option.needMoney) - user.money), option.cashName});
      m_Tip->gameObject()->SetActive(true);
      return;
    }
  }
  // Reached when no option is out of reach or the list is empty; hiding is needed because an
  // earlier show may have left the hint active.
  m_Tip->gameObject()->SetActive(false);
}

void SuccessView::OnShowBanner() {
  const UserInfoManager& user = UserInfoManager::instance();
  if (user.clientVersion == 1 && !user.nativeAdId.empty()) GameAdvertiser::TryPlayPreLoadAd(PangleAdType::PAT_NATIVE, user.nativeAdId);
}

void SuccessView::ShowFullAd() { UserInfoManager::instance().TryPlayFullScreenPlacement(4, nullptr); }

void SuccessView::HideView() {
  ViewBase::HideView();
  const UserInfoManager& user = UserInfoManager::instance();
  // Keep this condition the same as in OnShowBanner, so that a native advert requested there is
  // closed here.
  if (user.clientVersion == 1 && !user.nativeAdId.empty()) GameAdvertiser::CloseNative();
}

void SuccessView::OnClickBackBtn(engine::GameObject*, engine::PointerEventData&) { HideView(); }

void SuccessView::OnClickNextBtn(engine::GameObject*, engine::PointerEventData&) { HideView(); }

void SuccessView::OnClickShowAdBtn(engine::GameObject*, engine::PointerEventData&) { RequestPlayAd(); }

// Makes the claim on first use and returns the same object afterwards, so repeated clicks share
// its state.
RewardClaim& SuccessView::claim() {
  if (!m_claim) {
    RewardClaim::Options options;
    options.openPath = "ad/startVideo";
    options.openHandlerName = "RequestPlayAdResultHander";
    // The claim lives and dies with this view, so it never calls back into a gone one.
    options.onClaimed = [this](int addMoney) { ShowReward(addMoney); };
    m_claim = std::make_unique<RewardClaim>(std::move(options));
  }
  return *m_claim;
}

void SuccessView::RequestPlayAd() { claim().RequestOpen(); }

void SuccessView::ShowReward(int addMoney) {
  // Hiding first also closes the native advert before the reward view opens.
  HideView();
  if (ViewManager* manager = ViewManager::instance()) manager->ShowView(ViewType::RewardView, {addMoney});
}

}  // namespace tesmaru
