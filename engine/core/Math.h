#pragma once
// The engine's small math set in one include.
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
