#pragma once

/// \file
/// The whole public interface of the engine: application and form, display and
/// surfaces, frame clock, input, picture collections and image lists, sprites and the
/// sprite engine, and the back ends a program chooses between.

/// \namespace tobrix
/// Every public name of the engine. A program includes `<tobrix/tobrix.h>` (or the
/// headers of the parts it uses) and links libtobrix; nothing else is needed on its
/// include path.

#include <tobrix/export.h>

#include <tobrix/platform/application.h>
#include <tobrix/platform/audio_source.h>
#include <tobrix/platform/backend.h>
#include <tobrix/platform/collection.h>
#include <tobrix/platform/collection_item.h>
#include <tobrix/platform/component.h>
#include <tobrix/platform/data_file.h>
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/direct_draw_surface_canvas.h>
#include <tobrix/platform/dx_input.h>
#include <tobrix/platform/dx_timer.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/form.h>
#include <tobrix/platform/graphic.h>
#include <tobrix/platform/key_codes.h>
#include <tobrix/platform/object.h>
#include <tobrix/platform/picture.h>
#include <tobrix/platform/random.h>
#include <tobrix/platform/session.h>
#include <tobrix/platform/stream.h>
#include <tobrix/platform/types.h>

#include <tobrix/sound/dx_sound.h>
#include <tobrix/sound/dx_wave_list.h>
#include <tobrix/sound/voice_handle.h>
#include <tobrix/sound/music.h>
#include <tobrix/sound/wave.h>
#include <tobrix/sound/wave_collection.h>
#include <tobrix/sound/wave_collection_item.h>

#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/pictures/hash_collection.h>
#include <tobrix/pictures/hash_collection_item.h>
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/pictures/picture_collection_item.h>
#include <tobrix/pictures/property_info.h>

#include <tobrix/sprites/background_sprite.h>
#include <tobrix/sprites/draw_order_list.h>
#include <tobrix/sprites/dx_sprite_engine.h>
#include <tobrix/sprites/image_sprite.h>
#include <tobrix/sprites/pooled_sprite.h>
#include <tobrix/sprites/sprite.h>
#include <tobrix/sprites/sprite_engine.h>
#include <tobrix/sprites/sprite_pool.h>

#include <tobrix/backends/offscreen_backend.h>
#ifdef __EMSCRIPTEN__
#include <tobrix/backends/run_in_browser.h>
#include <tobrix/backends/web_backend.h>
#else
#include <tobrix/backends/sdl_backend.h>
#endif
