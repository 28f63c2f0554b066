#pragma once
// The 成语本 view, opened from the start screen: every idiom the player has solved, newest
// first, with its pinyin. Only the rows on screen exist: a few row objects are moved and
// refilled as the list scrolls, and the idioms are read from the store a page at a time,
// so a book of thousands scrolls as smoothly as one of ten.
#include <map>
#include <string>
#include <vector>

#include "client/ui/ViewBase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PointerEventData;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace tesmaru {

class IdiomBookView : public ViewBase {
 public:
  static constexpr const char* kItemPath = "UI/View/IdiomBookView/IdiomBookItem";
  static constexpr float kRowHeight = 140.0f;
  // Idioms read from the store at once.
  static constexpr int kPageSize = 100;

  static void Bind(engine::FieldBinder<IdiomBookView>& b);

  ViewType viewType() const override { return ViewType::IdiomBookView; }
  void BeginShow(const Args& args) override;
  void OnClickBackBtn(engine::GameObject* go, engine::PointerEventData& data);

  int count() const { return m_Count; }
  // The row objects that exist (a screenful and one more, whatever the book's size).
  const std::vector<engine::GameObject*>& rows() const { return m_Rows; }
  // The idiom at `index` (0 = the newest); empty outside the book.
  std::string IdiomAt(int index);

  engine::Ref<engine::GameObject> m_BackBtn;
  engine::Ref<engine::ScrollRect> m_Scroll;
  engine::Ref<engine::Transform> m_Content;
  engine::Ref<engine::Text> m_CountText;
  engine::Ref<engine::GameObject> m_EmptyText;

 protected:
  void OnCreated() override;
  void LateUpdate() override;

 private:
  // Places and fills the rows for the content's scroll position.
  void LayoutRows();
  void FillRow(engine::GameObject* row, int index);

  int m_Count = 0;
  std::vector<engine::GameObject*> m_Rows;
  std::vector<int> m_RowIndex;  // the book index each row shows, -1 for none
  std::map<int, std::vector<std::string>> m_Pages;
};

}  // namespace tesmaru
