#pragma once

// The whole engine API, in namespace quor. Start with engine.h: the engine
// class, and a map of where each of its members is implemented.

// What applications use.
#include "quor/result_code.h"
#include "quor/pixel.h"
#include "quor/v_2d.h"
#include "quor/key.h"
#include "quor/input.h"
#include "quor/sprite.h"
#include "quor/resource_pack.h"
#include "quor/file_error.h"
#include "quor/font.h"
#include "quor/decal.h"
#include "quor/layer.h"
#include "quor/lmfx.h"
#include "quor/replay.h"
#include "quor/tilemap.h"
#include "quor/engine.h"
#include "quor/animation.h"
#include "quor/camera.h"

// The back-end interfaces, for those who write or replace a back end.
#include "quor/image_loader.h"
#include "quor/platform.h"
#include "quor/renderer.h"

/// The engine and everything it offers: the engine class, colours, vectors,
/// sprites, decals, keys and the back-end interfaces. Some names are short and
/// common (the keys `quor::A` to `quor::Z`, `quor::S`, the colours), so write
/// them qualified rather than pulling the whole namespace in.
namespace quor {}
