/*
 * Runs one round of a drag-the-character puzzle from the start screen to a win or a timeout.
 * StartLevel picks a phrase row, BuildBoard lays it out solved from pooled tiles, and Scatter
 * pulls some tiles loose into the tray. Dragging and the paid hint both end in FinishTile, which
 * checks for the win. Two one-second loops, started once on creation, drive the clock and the
 * timed advert. m_CanKeepTime gates the clock and the moves, while the shared isPlayAd flag holds
 * both loops during a hint video and its glide. Level number and row id live in the prefs, so they
 * outlast the view.
 */
#include "client/game/MainView.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "client/account/UserInfoManager.h"
#include "client/assets/UResources.h"
#include "client/audio/AudioMgr.h"
#include "client/config/ConfigManager.h"
#include "client/config/ConfigUtility.h"
#include "client/config/PhraseData.h"
#include "client/config/PlayerPrefsConfig.h"
#include "client/config/UiConfig.h"
#include "client/core/MsgType.h"
#include "client/game/GameAdvertiser.h"
#include "client/game/IdiomBook.h"
#include "client/game/TipFormatter.h"
#include "client/scenes/LoadingUIRoot.h"
#include "client/ui/ScreenManager.h"
#include "client/ui/UGUIEventListener.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "client/ui/ViewManager.h"
#include "engine/core/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace tesmaru {

namespace {

using Payload = MessageManager::Payload;

// Empty parts are kept: "a||b" gives "a", "" and "b", and an empty text gives one empty part, so
// the result has at least one element. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// The whole text must be the number: "12x" fails because parsing stops before the end, and an
// empty text, a leading blank or a plus sign fails too. After a failure `value` may still have
// been written, as "12x" leaves 12 in it.
bool ParseInt(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The characters of a UTF-8 text, one string per code point. Board characters are single
// UTF-16 units (U+4E00..U+9FA5), so a code point is one board character.
std::vector<std::string> Characters(std::string_view text) {
  std::vector<std::string> chars;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length: 0xE6 >> 4 is 0xE, so three bytes. A stray
    // continuation byte counts as one, which keeps the loop moving forward on malformed text.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off at the end of the text is shortened to the bytes that are there.
    length = std::min(length, text.size() - i);
    chars.emplace_back(text.substr(i, length));
    i += length;
  }
  return chars;
}

engine::Prefs& Store() { return engine::Prefs::Default(); }

void Show(const engine::Ref<engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

// The handler is a template argument, so one helper serves all the buttons. A button that is not
// bound is skipped.
template <auto Method>
void BindClick(const engine::Ref<engine::GameObject>& button, MainView* view) {
  if (!button) return;
  UGUIPointClickEventListener::Get(button.get())->onClick =
      UGUIPointClickEventListener::VoidDelegate::Bind<Method>(view);
}

void ShowView(ViewType type) {
  if (ViewManager* manager = ViewManager::instance()) manager->ShowView(type, {});
}

// StartLevel is overloaded, so the cast picks the Payload version. Registering and removing both
// use this constant and so name the same handler.
constexpr auto kRestartHandler = static_cast<void (MainView::*)(const Payload&)>(&MainView::StartLevel);

}  // namespace

// The strings are separate from the C++ names: renaming a member does not rename the field the
// binder knows.
void MainView::Bind(engine::FieldBinder<MainView>& b) {
  b.Field("m_LevelRoot", &MainView::m_LevelRoot)
      .Field("m_LevelName", &MainView::m_LevelName)
      .Field("m_BackBtn", &MainView::m_BackBtn)
      .Field("m_ImageRoot", &MainView::m_ImageRoot)
      .Field("m_SelectedRoots", &MainView::m_SelectedRoots)
      .Field("m_TimeSlider", &MainView::m_TimeSlider)
      .Field("m_StartPosTran", &MainView::m_StartPosTran)
      .Field("m_StartRoot", &MainView::m_StartRoot)
      .Field("m_StartBtn", &MainView::m_StartBtn)
      .Field("m_TurntableBtn", &MainView::m_TurntableBtn)
      .Field("m_ShareBtn", &MainView::m_ShareBtn)
      .Field("m_BankBtn", &MainView::m_BankBtn)
      .Field("m_SettingBtn", &MainView::m_SettingBtn)
      .Field("m_ShieldRoot", &MainView::m_ShieldRoot)
      .Field("m_MoneyBtn", &MainView::m_MoneyBtn)
      .Field("m_MoneyText", &MainView::m_MoneyText)
      .Field("m_TempRoot", &MainView::m_TempRoot)
      .Field("m_HintBtn", &MainView::m_HintBtn)
      .Field("m_IdiomBookBtn", &MainView::m_IdiomBookBtn);
}

// Both loops start here, before any level exists. That is harmless for the clock because
// m_CanKeepTime is false until StartLevel sets it.
void MainView::OnCreated() {
  BindClick<&MainView::OnClickStartBtn>(m_StartBtn, this);
  BindClick<&MainView::OnClickTurntableBtn>(m_TurntableBtn, this);
  BindClick<&MainView::OnClickMoneyBtn>(m_MoneyBtn, this);
  BindClick<&MainView::OnClickBackStartBtn>(m_BackBtn, this);
  BindClick<&MainView::OnClickBankBtn>(m_BankBtn, this);
  BindClick<&MainView::OnClickShareBtn>(m_ShareBtn, this);
  BindClick<&MainView::OnClickSettingBtn>(m_SettingBtn, this);
  BindClick<&MainView::OnClickHintBtn>(m_HintBtn, this);
  BindClick<&MainView::OnClickIdiomBookBtn>(m_IdiomBookBtn, this);

  MessageManager& bus = MessageManager::instance();
  bus.RegisterActionByMsgType(MsgType::MainViewMsg::kReviveLevel,
                              MessageManager::Handler::Bind<&MainView::ReviveLevel>(this));
  bus.RegisterActionByMsgType(MsgType::MainViewMsg::kRestartLevel, MessageManager::Handler::Bind<kRestartHandler>(this));
  bus.RegisterActionByMsgType(MsgType::GlobalMsg::kUpdateMoneyMsg,
                              MessageManager::Handler::Bind<&MainView::OnUpdateMoneyMsg>(this));

  m_KeepTimeRoutine = StartRoutine(StartKeepTime());
  m_FullVideoRoutine = StartRoutine(PlayFullVideo());
  if (AudioMgr* audio = AudioMgr::instance()) audio->PlayGameMusic(UiConfig::sBgViewSoundPath);
}

// Mirrors the registrations in OnCreated. The handlers carry `this`, so a message registered there
// needs its removal here, or the bus would keep a handler to a destroyed view.
void MainView::OnDestroyed() {
  MessageManager& bus = MessageManager::instance();
  bus.RemoveActionByMsgType(MsgType::MainViewMsg::kReviveLevel,
                            MessageManager::Handler::Bind<&MainView::ReviveLevel>(this));
  bus.RemoveActionByMsgType(MsgType::MainViewMsg::kRestartLevel, MessageManager::Handler::Bind<kRestartHandler>(this));
  bus.RemoveActionByMsgType(MsgType::GlobalMsg::kUpdateMoneyMsg,
                            MessageManager::Handler::Bind<&MainView::OnUpdateMoneyMsg>(this));
  StopRoutine(m_KeepTimeRoutine);
  StopRoutine(m_FullVideoRoutine);
}

void MainView::BeginShow(const Args& args) {
  ViewBase::BeginShow(args);
  InitView();
  OnShowNativeAd();
}

void MainView::HideView() {
  ViewBase::HideView();
  OnHideNativeAd();
}

void MainView::InitView() {
  Show(m_LevelRoot, false);
  Show(m_StartRoot, true);
  ShowVersionParts();
  SetMoneyText();
  SetupTempList();
}

// Each list is filled only while it is empty, so showing the view again makes no second set. A
// level uses at most one tile for each of the 20 cells, so a full pool of 25 keeps at least 5
// spare.
void MainView::SetupTempList() {
  if (m_TempList.empty()) {
    for (int i = 0; i < kMaxTempCount; ++i) {
      engine::GameObject* tile = UResources::InstantiateFromAB(kFrameIconPath, m_TempRoot.get(), false);
      if (!tile) break;
      tile->SetName("FrameIcon");
      tile->SetActive(false);
      m_TempList.emplace_back(tile);
    }
  }
  if (m_KuanObjs.empty() && m_StartPosTran) {
    // The child order is the cell numbering: child 0 is row 1, column 1, child 5 is row 2, column
    // 1. Reordering the children in the layout would move the cells.
    for (int i = 0; i < m_StartPosTran->childCount(); ++i) m_KuanObjs.emplace_back(m_StartPosTran->GetChild(i)->gameObject());
  }
}

// Needs client version 1 and an ad id. Under a loading screen at most one waiting routine is
// started, however often this is called; that routine calls back here, so the conditions are
// tested afresh.
void MainView::OnShowNativeAd() {
  const UserInfoManager& user = UserInfoManager::instance();
  if (user.clientVersion != 1 || user.nativeAdId.empty()) return;
  if (LoadingUIRoot::Showing()) {
    if (!IsRoutineRunning(m_NativeRoutine)) m_NativeRoutine = StartRoutine(ShowNativeAdAfterLoading());
    return;
  }
  GameAdvertiser::TryPlayPreLoadAd(PangleAdType::PAT_NATIVE, user.nativeAdId);
}

engine::Routine MainView::ShowNativeAdAfterLoading() {
  co_await engine::WaitWhile([] { return LoadingUIRoot::Showing(); });
  // Still on the start screen, which is where the card belongs.
  if (m_StartRoot && m_StartRoot->activeInHierarchy()) OnShowNativeAd();
}

void MainView::OnHideNativeAd() {
  // The waiting routine is stopped first, whatever the version; otherwise a card asked for during
  // loading could still appear after the view was hidden.
  StopRoutine(m_NativeRoutine);
  const UserInfoManager& user = UserInfoManager::instance();
  if (user.clientVersion == 1 && !user.nativeAdId.empty()) GameAdvertiser::CloseNative();
}

// Also run on each return to the start screen, because StartLevel hides m_ShieldRoot for every
// build and it has to come back where it belongs.
void MainView::ShowVersionParts() {
  const bool adVersion = UserInfoManager::instance().clientVersion == 1;
  Show(m_ShieldRoot, adVersion);
  Show(m_BankBtn, adVersion);
  Show(m_TurntableBtn, adVersion);
  Show(m_ShareBtn, adVersion);
}

void MainView::SetMoneyText() {
  if (m_MoneyText) m_MoneyText->text = std::to_string(UserInfoManager::instance().money);
}

// All changes to the remaining time go through here so that the slider stays in step. The slider
// takes a fraction: 15 seconds of 30 gives 0.5.
void MainView::SetTimer(float seconds) {
  m_TimeCounter = seconds;
  if (m_TimeSlider) m_TimeSlider->SetValue(m_TimeCounter / kTime);
}

void MainView::StartLevel(const Payload&) {
  // Zero stands for "no row chosen", which makes ChooseRow draw. The draw does not exclude the old
  // row, so the same one can come up again.
  Store().SetInt(PlayerPrefsConfig::kCurTplId, 0);
  StartLevel();
}

// Every way into a level ends here. The stored row id decides between resuming and drawing: after
// the back button it is still set and the same row is scattered anew, after a win it is 0.
void MainView::StartLevel() {
  Show(m_LevelRoot, true);
  Show(m_StartRoot, false);
  Show(m_ShieldRoot, false);

  m_CurLevel = Store().GetInt(PlayerPrefsConfig::kCurLevel, 0);
  m_CurTplId = Store().GetInt(PlayerPrefsConfig::kCurTplId, 0);
  if (m_LevelName) {
    const TiplangData* tip = ConfigUtility::GetTiplangData(5);
    // Without the configured text the pattern is only the placeholder, so the label shows the bare
    // number.
    m_LevelName->text = TipFormatter::Format(tip ? tip->glValue() : std::string("{0}"), {std::to_string(m_CurLevel)});
  }
  SetMoneyText();
  m_CanKeepTime = true;
  SetTimer(kTime);
  // Must come before ReturnTiles: a running glide indexes m_PhraseCharDatas on every frame, and
  // ReturnTiles empties it.
  StopHintGlide();
  m_HintUsed = false;
  // The hint is paid for with a rewarded video, so only the build with adverts has it.
  Show(m_HintBtn, UserInfoManager::instance().clientVersion == 1);

  const PhraseData* row = ChooseRow();
  // Saved at once, so that a level left half way is played again with the same row.
  Store().SetInt(PlayerPrefsConfig::kCurTplId, m_CurTplId);
  // The old tiles go back to the pool before BuildBoard draws from it. All frames are then hidden,
  // and Scatter shows those of the cells it empties.
  ReturnTiles();
  for (const auto& frame : m_KuanObjs) Show(frame, false);
  if (!row) return;

  BuildBoard(*row);
  Scatter(row->slatNum);
  // Fixed tiles get the listeners too, since any of them may be the one under the finger; the
  // handlers turn them away by isFinish.
  for (PhraseCharData& d : m_PhraseCharDatas) {
    UGUIEventListener* listener = UGUIEventListener::Get(d.rectTran->gameObject());
    listener->onBeginDrag = UGUIEventListener::VoidDelegate::Bind<&MainView::IconBeginDrag>(this);
    listener->onDrag = UGUIEventListener::VoidDelegate::Bind<&MainView::IconDrag>(this);
    listener->onUp = UGUIEventListener::VoidDelegate::Bind<&MainView::IconUp>(this);
  }
}

const PhraseData* MainView::ChooseRow() {
  if (m_CurTplId != 0) {
    if (const PhraseData* stored = ConfigUtility::GetPhraseData(m_CurTplId)) return stored;
    // The table no longer has the row of the interrupted level (a content update): the
    // level is played with a freshly drawn row instead.
    engine::Log::Warning("CurTplId " + std::to_string(m_CurTplId) + " names no phrase row, drawing a new one");
  }
  std::vector<int> ids;
  if (const ConfigRowMap* rows = ConfigManager::instance().GetConfigDicByType(ConfigTypeEnum::Phrase)) {
    for (const auto& [id, row] : *rows) {
      // Only positive ids can be played, because 0 is the mark for "no row" in the prefs.
      if (id > 0) ids.push_back(id);
    }
  }
  // The table is read into a map; its rows run with rising ids, so sorting restores the
  // table order and keeps a seeded draw reproducible.
  std::sort(ids.begin(), ids.end());
  if (ids.empty()) {
    engine::Log::Error("the phrase table has no playable row");
    m_CurTplId = 0;
    return nullptr;
  }
  // Relies on Range leaving out its upper bound: with 3 ids the index has to be 0, 1 or 2.
  m_CurTplId = ids[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))];
  return ConfigUtility::GetPhraseData(m_CurTplId);
}

// Tiles are appended at the back while BuildBoard takes from the front, so the pool rotates.
// Pointers from GetImageData are invalid after this, as the records are cleared.
void MainView::ReturnTiles() {
  for (PhraseCharData& d : m_PhraseCharDatas) {
    engine::Transform* tile = d.rectTran.get();
    if (!tile) continue;
    tile->SetParent(m_TempRoot.get(), false);
    tile->gameObject()->SetActive(false);
    m_TempList.emplace_back(tile->gameObject());
  }
  m_PhraseCharDatas.clear();
}

void MainView::BuildBoard(const PhraseData& row) {
  // The board reads its cells' world positions, so the layout must be current.
  engine::Canvas::ForceUpdateCanvases();
  m_LevelIdioms.clear();
  // A row is a list of phrases split by '|', each "direction,start,text". Direction 1 runs to the
  // right, any other number runs down. The start is a cell number from 1 to 20, counted row by
  // row.
  for (std::string_view phrase : Split(row.content, '|')) {
    const std::vector<std::string_view> fields = Split(phrase, ',');
    int direction = 0;
    int start = 0;
    if (fields.size() < 3 || !ParseInt(fields[0], direction) || !ParseInt(fields[1], start) || start < 1 ||
        start > kMaxRow * kMaxColumn) {
      engine::Log::Error("phrase row " + std::to_string(row.id) + ": bad phrase \"" + std::string(phrase) + "\"");
      continue;
    }
    m_LevelIdioms.emplace_back(fields[2]);
    // Division rounded up gives the row. For start 8 the row is (8 + 4) / 5 = 2 and the column 8 -
    // 5 * 1 = 3; for start 20 they are 24 / 5 = 4 and 20 - 15 = 5.
    const int startRow = (start + kMaxColumn - 1) / kMaxColumn;
    const int startColumn = start - kMaxColumn * (startRow - 1);
    const std::vector<std::string> chars = Characters(fields[2]);
    // A phrase that does not fit is skipped whole: half a phrase is no puzzle.
    const int last = startColumn + (direction == 1 ? static_cast<int>(chars.size()) - 1 : 0);
    const int lastRow = startRow + (direction == 1 ? 0 : static_cast<int>(chars.size()) - 1);
    if (last > kMaxColumn || lastRow > kMaxRow) {
      engine::Log::Error("phrase row " + std::to_string(row.id) + ": \"" + std::string(fields[2]) + "\" leaves the board");
      continue;
    }
    for (std::size_t i = 0; i < chars.size(); ++i) {
      const int rowAt = direction == 1 ? startRow : startRow + static_cast<int>(i);
      const int columnAt = direction == 1 ? startColumn + static_cast<int>(i) : startColumn;
      const bool taken = std::any_of(m_PhraseCharDatas.begin(), m_PhraseCharDatas.end(), [&](const PhraseCharData& d) {
        return d.row == rowAt && d.column == columnAt;
      });
      // Crossing phrases share one cell and one tile. The character of the earlier phrase stays.
      if (taken) continue;
      // The zero-based index of the frame, the reverse of the split above: row 2, column 3 gives 5
      // + 3 - 1 = 7, which is cell 8.
      const std::size_t cell = static_cast<std::size_t>((rowAt - 1) * kMaxColumn + columnAt - 1);
      if (m_TempList.empty() || cell >= m_KuanObjs.size() || !m_KuanObjs[cell]) {
        engine::Log::Error("the board has no tile or no frame for cell " + std::to_string(cell + 1));
        return;
      }
      engine::GameObject* tile = m_TempList.front().get();
      m_TempList.erase(m_TempList.begin());
      if (!tile) continue;
      tile->SetActive(true);
      PhraseCharData d;
      d.charInfo = chars[i];
      d.tplId = row.id;
      d.row = rowAt;
      d.column = columnAt;
      d.textInfo = tile->GetComponentInChildren<engine::Text>(true);
      if (d.textInfo) d.textInfo->text = d.charInfo;
      d.rectTran = tile->transform();
      tile->transform()->SetParent(m_ImageRoot.get(), true);
      // The frame's world position is the target for everything later: the drop test, the snap
      // into place and the hint's glide.
      d.finishWorldPos = m_KuanObjs[cell]->transform()->position();
      tile->transform()->SetPosition(d.finishWorldPos);
      // Tiles start out fixed; Scatter then marks the ones to be found.
      d.isFinish = true;
      m_PhraseCharDatas.push_back(std::move(d));
    }
  }
}

// Takes random fixed tiles off the board, one for each tray slot from the first on, and shows the
// empty frame they leave. With no tiles the limit is 0, so nothing is drawn from an empty range.
void MainView::Scatter(int slatNum) {
  // More loose characters than board characters or tray slots would never finish
  // drawing (or have no slot); such a row loses its excess.
  const int limit = std::min(static_cast<int>(m_PhraseCharDatas.size()), static_cast<int>(m_SelectedRoots.size()));
  if (slatNum > limit) {
    engine::Log::Error("phrase row " + std::to_string(m_CurTplId) + ": slatNum " + std::to_string(slatNum) +
                       " exceeds " + std::to_string(limit));
    slatNum = limit;
  }
  const int count = static_cast<int>(m_PhraseCharDatas.size());
  for (int j = 0; j < slatNum; ++j) {
    PhraseCharData* d = nullptr;
    // Draws again when it hits a tile that is already loose. The limit above guarantees that a
    // fixed one is left.
    do {
      d = &m_PhraseCharDatas[static_cast<std::size_t>(engine::Random::Range(0, count))];
    } while (!d->isFinish);
    d->isFinish = false;
    engine::Transform* tile = d->rectTran.get();
    tile->SetParent(m_SelectedRoots[static_cast<std::size_t>(j)].get(), true);
    // The slot becomes the parent, so local zero is the slot's own place. The handlers use the
    // same fact to send a tile home.
    tile->SetLocalPosition({0, 0, 0});
    Show(m_KuanObjs[static_cast<std::size_t>((d->row - 1) * kMaxColumn + d->column - 1)], true);
  }
}

// The pointer leads into m_PhraseCharDatas and holds only until that vector changes. A null `go`
// or an object that is no board tile gives null.
PhraseCharData* MainView::GetImageData(engine::GameObject* go) {
  if (!go) return nullptr;
  for (auto it = m_PhraseCharDatas.rbegin(); it != m_PhraseCharDatas.rend(); ++it) {
    if (it->rectTran.get() == go->transform()) return &*it;
  }
  return nullptr;
}

void MainView::IconBeginDrag(engine::GameObject* go, engine::PointerEventData& data) {
  if (!m_CanKeepTime) return;
  // The dragged tile's slot goes last in the tray so the tile passes over its neighbours.
  if (PhraseCharData* d = GetImageData(go); d && !d->isFinish) {
    // Only the drawing order changes. Scatter finds slots through m_SelectedRoots, not by sibling
    // order, so the next level is not affected.
    if (engine::Transform* slot = go->transform()->parent()) slot->SetAsLastSibling();
  }
  IconDrag(go, data);
}

void MainView::IconDrag(engine::GameObject* go, engine::PointerEventData& data) {
  // Once the clock has stopped (won, lost, left) the board no longer takes moves.
  if (!m_CanKeepTime) return;
  PhraseCharData* d = GetImageData(go);
  if (!d || d->isFinish || m_HintGliding) return;
  engine::Transform* tile = go->transform();
  const engine::Vec3 hit = data.worldPosition();
  // The tile follows the pointer in x and y and keeps its own depth.
  tile->SetPosition({hit.x, hit.y, tile->position().z});
}

void MainView::IconUp(engine::GameObject* go, engine::PointerEventData& data) {
  if (!m_CanKeepTime) return;
  PhraseCharData* d = GetImageData(go);
  if (!d || d->isFinish) return;
  // Moves the tile to the release point first, so the distance is measured from where the finger
  // was lifted and not from the last drag event.
  IconDrag(go, data);
  engine::Transform* tile = go->transform();
  // The border counts as a hit: 3.0 away snaps in, 3.1 goes back to the slot.
  if (engine::Vec3::Distance(tile->position(), d->finishWorldPos) > kRange) {
    tile->SetLocalPosition({0, 0, 0});
    return;
  }
  FinishTile(*d);
}

// Shared by the drop and the hint. isFinish has to be set before the check for the win, or the
// last tile would never count.
void MainView::FinishTile(PhraseCharData& d) {
  engine::Transform* tile = d.rectTran.get();
  tile->SetParent(m_ImageRoot.get(), true);
  tile->SetPosition(d.finishWorldPos);
  d.isFinish = true;

  const bool won = std::all_of(m_PhraseCharDatas.begin(), m_PhraseCharDatas.end(),
                               [](const PhraseCharData& c) { return c.isFinish; });
  if (!won) return;
  // Stops the clock and the moves before the next view opens, so a won level cannot also run out
  // of time.
  m_CanKeepTime = false;
  // Into the 成语本 before the level-passed view lists them.
  IdiomBook::Add(m_LevelIdioms);
  ShowView(ViewType::SuccessView);
  // Clears the row so that the next start draws a new one; together with the raised level number
  // this is the step to the next level.
  Store().SetInt(PlayerPrefsConfig::kCurTplId, 0);
  // The level count stops at the largest int instead of wrapping to a negative level.
  Store().SetInt(PlayerPrefsConfig::kCurLevel, m_CurLevel < std::numeric_limits<int>::max() ? m_CurLevel + 1 : m_CurLevel);
  ShowStartScreen();
}

void MainView::ReturnLooseTilesToTray() {
  // A tile held under the finger when time runs out goes back to its slot; its release
  // then changes nothing.
  for (PhraseCharData& d : m_PhraseCharDatas) {
    // Works because a dragged tile still has its slot as parent. A gliding tile does not, but
    // KeepTimeTick holds the clock while isPlayAd is set for the glide.
    if (!d.isFinish && d.rectTran) d.rectTran->SetLocalPosition({0, 0, 0});
  }
}

void MainView::ShowStartScreen() {
  Show(m_LevelRoot, false);
  Show(m_StartRoot, true);
  ShowVersionParts();
}

void MainView::OnClickStartBtn(engine::GameObject*, engine::PointerEventData&) {
  StartLevel();
  OnHideNativeAd();
}

// The start screen's card belongs to the start screen: a view opened over it would lie
// under the card, so the card goes first.
void MainView::ShowViewOverStartScreen(ViewType type) {
  // These buttons' handlers do not assume which screen is up: with the start screen inactive, the
  // card is left alone.
  if (m_StartRoot && m_StartRoot->activeInHierarchy()) OnHideNativeAd();
  ShowView(type);
}

void MainView::OnClickTurntableBtn(engine::GameObject*, engine::PointerEventData&) {
  ShowViewOverStartScreen(ViewType::TurntableView);
}
void MainView::OnClickMoneyBtn(engine::GameObject*, engine::PointerEventData&) { ShowViewOverStartScreen(ViewType::CashView); }
void MainView::OnClickBankBtn(engine::GameObject*, engine::PointerEventData&) { ShowViewOverStartScreen(ViewType::BankView); }
void MainView::OnClickShareBtn(engine::GameObject*, engine::PointerEventData&) {
  ShowViewOverStartScreen(ViewType::SharePopView);
}
void MainView::OnClickSettingBtn(engine::GameObject*, engine::PointerEventData&) {
  ShowViewOverStartScreen(ViewType::SettingView);
}
void MainView::OnClickIdiomBookBtn(engine::GameObject*, engine::PointerEventData&) {
  ShowViewOverStartScreen(ViewType::IdiomBookView);
}

void MainView::OnClickBackStartBtn(engine::GameObject*, engine::PointerEventData&) {
  // Ends the glide first, which also releases isPlayAd; the flag would otherwise go on holding
  // both loops. The stored row id is left as it is, so the level can be taken up again.
  StopHintGlide();
  m_CanKeepTime = false;
  ShowStartScreen();
  OnShowNativeAd();
}

// Loose and fixed tiles stay as they were, and m_HintUsed is not reset, so a revived level gives
// no second hint.
void MainView::ReviveLevel(const Payload&) {
  m_CanKeepTime = true;
  SetTimer(kTime);
}

void MainView::OnUpdateMoneyMsg(const Payload&) { SetMoneyText(); }

// The loop runs freely from creation and is not restarted with a level, so the first second of a
// level can be shorter than the rest.
engine::Routine MainView::StartKeepTime() {
  for (;;) {
    co_await engine::WaitForSeconds(1.0f);
    KeepTimeTick();
  }
}

void MainView::KeepTimeTick() {
  if (!m_CanKeepTime || UserInfoManager::instance().isPlayAd) return;
  SetTimer(m_TimeCounter - 1.0f);
  if (m_TimeCounter <= 0.0f) {
    SetTimer(0.0f);
    // Cleared before the tiles are sent back, so a finger still down can no longer move one.
    m_CanKeepTime = false;
    ReturnLooseTilesToTray();
    ShowView(ViewType::FailView);
  }
}

engine::Routine MainView::PlayFullVideo() {
  for (;;) {
    co_await engine::WaitForSeconds(1.0f);
    FullVideoTick();
  }
}

// Counts seconds on the start screen as well as in a level. The placement is tried on every
// counted tick; no threshold is tested here.
void MainView::FullVideoTick() {
  UserInfoManager& user = UserInfoManager::instance();
  if (user.isPlayAd) {
    // Another advert is on screen: the count stands still and no second video starts
    // over it.
    return;
  }
  user.fullVideoCounter += 1;
  user.TryPlayFullScreenPlacement(1, nullptr);
}

void MainView::OnClickHintBtn(engine::GameObject*, engine::PointerEventData&) {
  UserInfoManager& user = UserInfoManager::instance();
  // Ignored when no level is running, while a tile glides or while an advert is up, so one press
  // cannot start two videos.
  if (!m_CanKeepTime || m_HintGliding || user.isPlayAd) return;
  if (m_HintUsed) {
    ScreenManager::instance().ShowTip("每关只能提示一次", false, true);
    return;
  }
  const bool loose = std::any_of(m_PhraseCharDatas.begin(), m_PhraseCharDatas.end(),
                                 [](const PhraseCharData& d) { return !d.isFinish; });
  // With nothing loose there is nothing to hint at, so no video is asked for.
  if (!loose) return;
  // The clock and the advert counter stand still while the video is on screen.
  user.isPlayAd = true;
  // The callback may come after the view has gone. isPlayAd is cleared in that case too, because
  // it belongs to the shared user data and would keep other code waiting.
  GameAdvertiser::PlayAdByType(
      PangleAdType::PAT_REWARDAD,
      [self = engine::Ref<MainView>(this)](AdCompleteType curType, const std::string& message) {
        if (MainView* view = self.get()) {
          view->OnHintVideoCallBack(curType, message);
        } else {
          UserInfoManager::instance().isPlayAd = false;
        }
      },
      kHintAdUnit);
}

// An unfinished video costs nothing: m_HintUsed stays false and the player may try again. If the
// video was completed but the level has stopped meanwhile, the flag is released without a tip.
// Otherwise isPlayAd stays set until the glide ends.
void MainView::OnHintVideoCallBack(AdCompleteType curType, const std::string&) {
  if (curType != AdCompleteType::ACT_COMPLETE || !m_CanKeepTime) {
    UserInfoManager::instance().isPlayAd = false;
    if (curType != AdCompleteType::ACT_COMPLETE) ScreenManager::instance().ShowTip("看完视频才能获得提示", false, true);
    return;
  }
  m_HintUsed = true;
  ++m_HintsGiven;
  // Set before the routine starts, because StopHintGlide does nothing without it and could not
  // clean up after a failed start.
  m_HintGliding = true;
  m_HintRoutine = StartRoutine(GlideHintTile());
  if (!m_HintRoutine.valid()) StopHintGlide();
}

void MainView::StopHintGlide() {
  // Without a glide isPlayAd may belong to another advert, so it must not be cleared here.
  if (!m_HintGliding) return;
  StopRoutine(m_HintRoutine);
  m_HintRoutine = {};
  m_HintGliding = false;
  UserInfoManager::instance().isPlayAd = false;
}

engine::Routine MainView::GlideHintTile() {
  // The video's end card is still up when its end is reported; the tile glides once the
  // player is back on the board, and the clock starts again after it has landed.
  co_await engine::WaitWhile([] { return GameAdvertiser::VideoOnScreen(); });
  auto loose = std::find_if(m_PhraseCharDatas.begin(), m_PhraseCharDatas.end(),
                            [](const PhraseCharData& d) { return !d.isFinish && d.rectTran; });
  // Leaving early has to release both flags as well, or the clock would stay halted.
  if (loose == m_PhraseCharDatas.end()) {
    m_HintGliding = false;
    UserInfoManager::instance().isPlayAd = false;
    co_return;
  }
  // An index is kept across the waits, and the tile is looked up again on each frame in case it
  // has been destroyed.
  const std::size_t index = static_cast<std::size_t>(loose - m_PhraseCharDatas.begin());
  engine::Transform* tile = loose->rectTran.get();
  // Above the board and the tray while it travels.
  tile->SetParent(m_ImageRoot.get(), true);
  tile->SetAsLastSibling();
  const engine::Vec3 from = tile->position();
  const engine::Vec3 to = loose->finishWorldPos;
  float done = 0.0f;
  while (done < kHintGlideSeconds) {
    co_await engine::NextFrame{};
    // Capped at the full duration, so a long frame cannot overshoot and the last step has t at
    // exactly 1.
    done = std::min(kHintGlideSeconds, done + engine::Time::deltaTime());
    const float t = done / kHintGlideSeconds;
    // Fast at first, then slowing: at half time, t = 0.5, the tile has covered 1 - 0.25 = 0.75 of
    // the way.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);  // out-quad
    if (engine::Transform* moving = m_PhraseCharDatas[index].rectTran.get()) {
      moving->SetPosition({from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased, from.z});
    }
  }
  // Both flags are released before FinishTile, which may end the level and open the next view.
  m_HintGliding = false;
  UserInfoManager::instance().isPlayAd = false;
  if (index < m_PhraseCharDatas.size() && !m_PhraseCharDatas[index].isFinish) FinishTile(m_PhraseCharDatas[index]);
}

}  // namespace tesmaru
