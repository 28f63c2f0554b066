/*
 * Hides a view by deactivating its object, which stays loaded.
 */
#include "client/ui/ViewBase.h"

#include "engine/core/GameObject.h"

namespace tesmaru {

void ViewBase::HideView() { gameObject()->SetActive(false); }

}  // namespace tesmaru
