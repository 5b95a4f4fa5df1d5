#include <tobrix/backends/web_backend.h>

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "backend_rules.h"
#include "frame_conversion.h"
#include "shown_frame.h"
#include "web_key_table.h"
#include "web_keys.h"
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/exceptions.h>

// The page side. Everything the program shows goes through the canvas "screen" and the
// page's window.tobrixStatus; the page's own script adds the dialog's OK button, the
// full-screen button and the message after the end.

// clang-format off
EM_JS(int, tobrix_web_open_canvas, (int width, int height), {
  var canvas = document.getElementById("screen");
  if (!canvas || !canvas.getContext)
    return 0;
  canvas.width = width;
  canvas.height = height;
  var context = canvas.getContext("2d", {alpha : false});
  if (!context)
    return 0;
  Module.tobrixCanvas = canvas;
  Module.tobrixContext = context;
  Module.tobrixImage = null;
  return 1;
});

EM_JS(void, tobrix_web_clear_canvas, (), {
  var context = Module.tobrixContext;
  if (!context)
    return;
  context.fillStyle = "#000";
  context.fillRect(0, 0, Module.tobrixCanvas.width, Module.tobrixCanvas.height);
});

EM_JS(void, tobrix_web_close_canvas, (), {
  Module.tobrixContext = null;
  Module.tobrixImage = null;
});

EM_JS(void, tobrix_web_set_cursor, (int visible), {
  if (Module.tobrixCanvas)
    Module.tobrixCanvas.style.cursor = visible ? "" : "none";
});

EM_JS(int, tobrix_web_has_focus, (), { return document.hasFocus() ? 1 : 0; });

// The pointer over the canvas (a mouse, a pen or a touch) as mouse messages: each event
// goes to tobrix_web_pointer with its kind (0 down, 1 up, 2 move), its button (0 left,
// 1 right, 2 middle), the modifiers as shift-state bits and its place in canvas pixels,
// taken through the canvas's size on the page (letterboxed where its box has another
// shape). The canvas keeps a touch to itself instead of scrolling the page with it.
EM_JS(void, tobrix_web_listen_pointer, (), {
  var canvas = Module.tobrixCanvas;
  if (!canvas || Module.tobrixPointer)
    return;
  var send = function(kind, e) {
    var rect = canvas.getBoundingClientRect();
    var scale = Math.min(rect.width / canvas.width, rect.height / canvas.height);
    if (!(scale > 0))
      return;
    var left = rect.left + (rect.width - canvas.width * scale) / 2;
    var top = rect.top + (rect.height - canvas.height * scale) / 2;
    var button = e.button == 2 ? 1 : e.button == 1 ? 2 : 0;
    var shift = (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0);
    _tobrix_web_pointer(kind, button, shift, Math.floor((e.clientX - left) / scale),
                        Math.floor((e.clientY - top) / scale));
  };
  var handlers = {
    pointerdown : function(e) {
      if (e.button > 2)
        return;
      // The up comes here even when the pointer leaves the canvas first.
      try {
        canvas.setPointerCapture(e.pointerId);
      } catch (ignored) {
      }
      send(0, e);
    },
    pointerup : function(e) {
      if (e.button <= 2)
        send(1, e);
    },
    pointermove : function(e) { send(2, e); }
  };
  for (var type in handlers)
    canvas.addEventListener(type, handlers[type]);
  canvas.style.touchAction = "none";
  Module.tobrixPointer = {canvas : canvas, handlers : handlers};
});

EM_JS(void, tobrix_web_stop_pointer, (), {
  var pointer = Module.tobrixPointer;
  if (!pointer)
    return;
  for (var type in pointer.handlers)
    pointer.canvas.removeEventListener(type, pointer.handlers[type]);
  Module.tobrixPointer = null;
});

// Puts w x h RGBA pixels at pixels on the canvas. The image data is a view of the
// program's memory, made again only when the memory or the buffer moved.
EM_JS(void, tobrix_web_present, (const uint8_t* pixels, int width, int height), {
  var context = Module.tobrixContext;
  if (!context)
    return;
  var image = Module.tobrixImage;
  if (!image || image.data.buffer != HEAPU8.buffer || Module.tobrixImageAt != pixels ||
      image.width != width || image.height != height) {
    image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width,
                          height);
    Module.tobrixImage = image;
    Module.tobrixImageAt = pixels;
  }
  context.putImageData(image, 0, 0);
  // The moment of the first picture, for whoever measures how fast the page starts.
  if (!Module.tobrixPresented) {
    Module.tobrixPresented = true;
    if (window.performance && performance.mark)
      performance.mark("tobrix-first-frame");
  }
});

// Counts a frame run, whether or not its picture went to the canvas.
EM_JS(void, tobrix_web_count_frame, (), {
  if (window.tobrixStatus)
    window.tobrixStatus.frames++;
});

// Error boxes wait in a queue and the dialog shows them one at a time, in order: closing
// one shows the next. Each is written to the console and to the page's status when it
// is shown by the program, so the status lists every error in order.
EM_JS(void, tobrix_web_show_error, (const char* caption, const char* text), {
  var message = UTF8ToString(text);
  console.error("error: " + message);
  if (window.tobrixStatus)
    window.tobrixStatus.errors.push(message);
  var dialog = document.getElementById("error");
  if (!dialog)
    return;
  if (!Module.tobrixErrorQueue) {
    Module.tobrixErrorQueue = [];
    Module.tobrixShowNextError = function() {
      var next = Module.tobrixErrorQueue.shift();
      if (!next)
        return;
      var title = document.getElementById("error-caption");
      if (title)
        title.textContent = next.caption;
      var body = document.getElementById("error-text");
      if (body)
        body.textContent = next.text;
      if (dialog.showModal)
        dialog.showModal();
      else
        dialog.setAttribute("open", "");
    };
    dialog.addEventListener("close", function() { Module.tobrixShowNextError(); });
  }
  Module.tobrixErrorQueue.push({caption : UTF8ToString(caption), text : message});
  if (!dialog.open)
    Module.tobrixShowNextError();
});

// Whether the dialog is open or a box still waits for its turn (between one box's
// closing and the next one's showing, the dialog is briefly closed).
EM_JS(int, tobrix_web_error_open, (), {
  var dialog = Module.tobrixErrorDialog;
  if (dialog === undefined)
    dialog = Module.tobrixErrorDialog = document.getElementById("error");
  var waiting = Module.tobrixErrorQueue ? Module.tobrixErrorQueue.length : 0;
  return (dialog && dialog.open) || waiting > 0 ? 1 : 0;
});

EM_JS(void, tobrix_web_ended, (), {
  if (window.tobrixStatus)
    window.tobrixStatus.ended = true;
  if (window.tobrixEnded)
    window.tobrixEnded();
});

EM_JS(void, tobrix_web_toggle_full_screen, (), {
  if (window.tobrixToggleFullScreen)
    window.tobrixToggleFullScreen();
});

EM_JS(void, tobrix_web_leave_full_screen, (), {
  if (document.fullscreenElement && document.exitFullscreen)
    document.exitFullscreen();
});

// The first game pad: out receives the X, Y and Z axes scaled to -1000..1000, the
// pressed buttons as bits, and whether the pad has the standard layout, in which
// buttons 12 to 15 are the d-pad (up, down, left, right).
//
// The browser polls the pads on a thread of its own from the first getGamepads() or
// "gamepadconnected" listener until the page has no such listener left. While the
// picture stands still (resting) and no pad has been seen, the page watches only in
// the first quarter of every second (listener on, pads read) and lets the browser stop
// polling in between; a pad pressed in a watch is seen, and from then on, as while the
// picture changes, the pads are read at every frame.
EM_JS(int, tobrix_web_read_gamepad, (int32_t * out, int resting), {
  if (!navigator.getGamepads)
    return 0;
  var watch = Module.tobrixPadWatch;
  if (!watch) {
    watch = {seen : false, on : false};
    watch.connected = function() { watch.seen = true; };
    Module.tobrixPadWatch = watch;
  }
  // Nor before the first picture: starting the browser's polling takes a while, which
  // the first frame need not wait for.
  if (!Module.tobrixPresented)
    return 0;
  var watching = !resting || watch.seen || performance.now() % 1000 < 250;
  if (watching != watch.on) {
    watch.on = watching;
    if (watching)
      window.addEventListener("gamepadconnected", watch.connected);
    else
      window.removeEventListener("gamepadconnected", watch.connected);
  }
  if (!watching)
    return 0;
  var pads = navigator.getGamepads();
  var pad = null;
  for (var i = 0; i < pads.length; ++i)
    if (pads[i] && pads[i].connected) {
      pad = pads[i];
      break;
    }
  if (!pad)
    return 0;
  watch.seen = true;
  var axis = function(n) {
    var v = n < pad.axes.length ? pad.axes[n] : 0;
    return Math.max(-1000, Math.min(1000, Math.round(v * 1000))) | 0;
  };
  var buttons = 0;
  for (var b = 0; b < pad.buttons.length && b < 32; ++b)
    if (pad.buttons[b].pressed)
      buttons |= 1 << b;
  var base = out >> 2;
  HEAP32[base] = axis(0);
  HEAP32[base + 1] = axis(1);
  HEAP32[base + 2] = axis(2);
  HEAP32[base + 3] = buttons;
  HEAP32[base + 4] = pad.mapping == "standard" ? 1 : 0;
  return 1;
});

// Sound: a Web Audio context at the program's rate, made (or resumed) at the first
// key, click or touch, as a page may only start sound once the user has done
// something on it (a context made earlier would only be refused, with a warning).
//
// Where the page has AudioWorklet (a secure context: https, or localhost), the output
// is a worklet node on the audio thread. That thread cannot call into the program, so
// the page's own thread mixes blocks of frames (tobrix_web_pull_audio) and posts them
// to the worklet, which plays them from a short queue; each time the worklet has played
// a block it says so, and the page tops the queue up again. Elsewhere a script
// processor node pulls each block itself on the page's thread.
//
// window.tobrixAudio counts what happened: the output in use ("none" until the first
// gesture, then "worklet" or "script-processor"), the frames the program mixed, those
// of them that were not silent, and the worklet's underruns (render quanta it had to
// fill, wholly or partly, with silence because the queue ran dry after playing began).
EM_JS(int, tobrix_web_open_audio, (int rate, int frames), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context)
    return 0;
  var counters = {output : "none", framesPulled : 0, framesAudible : 0, underruns : 0};
  window.tobrixAudio = counters;
  var audio = {context : null, node : null, queued : 0, closed : false};

  // Mixes count frames into the program's block; its address in HEAP16 units, or 0.
  audio.pull = function(count) {
    var at = _tobrix_web_pull_audio(count) >> 1;
    if (!at)
      return 0;
    counters.framesPulled += count;
    for (var i = 0; i < count; ++i)
      if (HEAP16[at + 2 * i] != 0 || HEAP16[at + 2 * i + 1] != 0)
        counters.framesAudible++;
    return at;
  };

  // The worklet's processor, loaded from a Blob URL so that no file of the site is
  // needed: a queue of interleaved blocks played into the node's two channels.
  var workletSource = [
    "class TobrixOutput extends AudioWorkletProcessor {",
    "  constructor() {",
    "    super();",
    "    this.queue = []; this.offset = 0; this.started = false;",
    "    this.underruns = 0; this.played = 0;",
    "    this.dry = false;",
    "    this.port.onmessage = (event) => {",
    "      this.queue.push(event.data); this.started = true; this.dry = false;",
    "    };",
    "  }",
    "  process(inputs, outputs) {",
    "    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];",
    "    const n = left.length; let at = 0;",
    "    while (at < n && this.queue.length > 0) {",
    "      const block = this.queue[0], frames = block.length >> 1;",
    "      const count = Math.min(n - at, frames - this.offset);",
    "      for (let i = 0; i < count; ++i) {",
    "        left[at + i] = block[2 * (this.offset + i)];",
    "        right[at + i] = block[2 * (this.offset + i) + 1];",
    "      }",
    "      at += count; this.offset += count;",
    "      if (this.offset == frames) { this.queue.shift(); this.offset = 0; }",
    "    }",
    "    let ranDry = false;",
    "    if (at < n) {",
    "      left.fill(0, at); right.fill(0, at);",
    "      if (this.started) { this.underruns++; ranDry = !this.dry; this.dry = true; }",
    "    }",
    "    this.played += at;",
    "    if (this.played >= 1024 || ranDry) {",
    "      this.port.postMessage({played: this.played, underruns: this.underruns});",
    "      this.played = 0;",
    "    }",
    "    return true;",
    "  }",
    "}",
    "registerProcessor('tobrix-output', TobrixOutput);"
  ].join("\n");

  // Keeps about four blocks (93 ms at 44100 Hz) queued in the worklet.
  var kBlock = 1024;
  var kQueued = 4 * kBlock;
  audio.fill = function() {
    while (!audio.closed && audio.node && audio.queued < kQueued) {
      var at = audio.pull(kBlock);
      if (!at)
        return;
      var block = new Float32Array(2 * kBlock);
      for (var i = 0; i < 2 * kBlock; ++i)
        block[i] = HEAP16[at + i] / 32768;
      audio.node.port.postMessage(block, [block.buffer]);
      audio.queued += kBlock;
    }
  };

  audio.startScriptProcessor = function() {
    audio.node = audio.context.createScriptProcessor(frames, 0, 2);
    audio.node.onaudioprocess = function(event) {
      var left = event.outputBuffer.getChannelData(0);
      var right = event.outputBuffer.getChannelData(1);
      var count = left.length;
      var at = audio.pull(count);
      if (!at) {
        left.fill(0);
        right.fill(0);
        return;
      }
      for (var i = 0; i < count; ++i) {
        left[i] = HEAP16[at + 2 * i] / 32768;
        right[i] = HEAP16[at + 2 * i + 1] / 32768;
      }
    };
    audio.node.connect(audio.context.destination);
    counters.output = "script-processor";
  };

  audio.startWorklet = function() {
    var url = URL.createObjectURL(new Blob([workletSource], {type : "text/javascript"}));
    return audio.context.audioWorklet.addModule(url).then(function() {
      URL.revokeObjectURL(url);
      if (audio.closed)
        return;
      audio.node = new AudioWorkletNode(audio.context, "tobrix-output",
                                        {numberOfInputs : 0, outputChannelCount : [2]});
      audio.node.port.onmessage = function(event) {
        audio.queued = Math.max(0, audio.queued - event.data.played);
        counters.underruns = event.data.underruns;
        audio.fill();
      };
      audio.node.connect(audio.context.destination);
      counters.output = "worklet";
      audio.fill();
    });
  };

  audio.start = function() {
    if (audio.context) {
      if (audio.context.state == "suspended")
        audio.context.resume();
      return;
    }
    try {
      audio.context = new Context({sampleRate : rate});
    } catch (e) {
      return;
    }
    if (window.AudioWorkletNode && audio.context.audioWorklet) {
      audio.startWorklet().catch(function() {
        if (!audio.closed && !audio.node)
          audio.startScriptProcessor();
      });
    } else {
      audio.startScriptProcessor();
    }
  };
  audio.gestures = ["keydown", "mousedown", "pointerdown", "touchend"];
  audio.gestures.forEach(function(type) { window.addEventListener(type, audio.start, true); });
  Module.tobrixAudio = audio;
  return 1;
});

EM_JS(void, tobrix_web_close_audio, (), {
  var audio = Module.tobrixAudio;
  if (!audio)
    return;
  audio.closed = true;
  audio.gestures.forEach(function(type) { window.removeEventListener(type, audio.start, true); });
  if (audio.node) {
    if (audio.node.port)
      audio.node.port.onmessage = null;
    else
      audio.node.onaudioprocess = null;
    audio.node.disconnect();
  }
  if (audio.context)
    audio.context.close();
  Module.tobrixAudio = null;
});

namespace tobrix {

// clang-format on

namespace {

// The open audio output: what it pulls from (not owned) and the block the page copies
// from, sized once when the output opens.
TAudioSource* webAudioSource = nullptr;
std::vector<int16_t> webAudioBlock;
constexpr int kWebAudioFrames = 2048;

} // namespace

} // namespace tobrix

namespace tobrix {
namespace {
// Where the pointer's messages go: the queue of the back end whose canvas is open.
std::deque<TBackendEvent>* webPointerEvents = nullptr;
// Told of every message queued (TWebBackend::SetMessageWaker); may be null.
void (*webMessageWaker)() = nullptr;

void WakeForMessage() {
  if (webMessageWaker != nullptr)
    webMessageWaker();
}
} // namespace
} // namespace tobrix

// Called by the page for each pointer event on the canvas (see tobrix_web_listen_pointer).
extern "C" EMSCRIPTEN_KEEPALIVE void tobrix_web_pointer(int kind, int button, int shift, int x,
                                                        int y) {
  using namespace tobrix;
  if (webPointerEvents == nullptr || kind < 0 || kind > 2)
    return;
  TBackendEvent e;
  e.kind = kind == 0   ? TBackendEvent::Kind::MouseDown
           : kind == 1 ? TBackendEvent::Kind::MouseUp
                       : TBackendEvent::Kind::MouseMove;
  e.button = button == 1 ? mbRight : button == 2 ? mbMiddle : mbLeft;
  e.shift = ShiftStateOf((shift & 1) != 0, (shift & 2) != 0, (shift & 4) != 0);
  e.x = x;
  e.y = y;
  webPointerEvents->push_back(e);
  WakeForMessage();
}

// Called by the page's audio node for frames frames; the address of the mixed samples,
// or 0 when nothing is open (the page then plays silence).
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* tobrix_web_pull_audio(int frames) {
  using namespace tobrix;
  if (webAudioSource == nullptr || frames <= 0 ||
      static_cast<size_t>(frames) * TAudioSource::kChannels > webAudioBlock.size())
    return nullptr;
  webAudioSource->MixAudio(webAudioBlock.data(), frames);
  return webAudioBlock.data();
}

namespace tobrix {

struct TWebBackend::TImpl {
  std::deque<TBackendEvent> events;
  TWebKeyTable keys;
  bool focus = true;
  bool canvas = false;
  int clientWidth = 800;
  int clientHeight = 600;
  TAltEnterSwitch altEnter;
  // The frame as the canvas takes it, four bytes per pixel; sized once, and left
  // uninitialised, as every frame writes all of it.
  std::unique_ptr<uint8_t[]> rgba;
  size_t rgbaBytes = 0;
  // The picture on the canvas: a frame equal to it is not put there again.
  TShownFrame shown;
  uint64_t picturesShown = 0;
  bool resting = false;
  // The moment the clock reads for a late slice, or negative for the real clock.
  double sliceTime = -1;

  void Queue(const TBackendEvent& event) {
    events.push_back(event);
    WakeForMessage();
  }

  // While the error dialog is open the keys are the dialog's (Esc or Enter closes it);
  // the key table forgets every key when it opens and again when it closes, since the
  // releases in between never reach the program.
  bool SyncWithErrorDialog() {
    const bool open = tobrix_web_error_open() != 0;
    keys.SetSuspended(open);
    return open;
  }

  static bool IsEnter(const char* code) {
    const std::string_view c = code;
    return c == "Enter" || c == "NumpadEnter";
  }

  // Key events: the table of keys that are down, and a key message for the
  // application. True tells the browser not to act on the key itself.
  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    TImpl& self = *static_cast<TImpl*>(user);
    if (self.SyncWithErrorDialog())
      return EM_FALSE;
    // A key reaches only a page that has the keyboard: where the page got it without a
    // focus event (the focus was given before the program started, while
    // document.hasFocus() still said no), the key says so, and the input is read again.
    if (!self.focus) {
      self.focus = true;
      self.Queue(TBackendEvent{TBackendEvent::Kind::Activate});
    }
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    switch (self.altEnter.Filter(down, IsEnter(e->code), e->altKey, e->repeat)) {
    case TAltEnterSwitch::TVerdict::Toggle:
      tobrix_web_toggle_full_screen();
      return EM_TRUE;
    case TAltEnterSwitch::TVerdict::Keep:
      return EM_TRUE;
    case TAltEnterSwitch::TVerdict::Pass:
      break;
    }
    const uint16_t vk =
        down ? self.keys.Press(e->code, e->key) : self.keys.Release(e->code, e->key);
    if (vk == 0)
      return EM_FALSE;
    self.Queue(TBackendEvent{down ? TBackendEvent::Kind::KeyDown : TBackendEvent::Kind::KeyUp, vk,
                             ShiftStateOf(e->shiftKey, e->altKey, e->ctrlKey)});
    // Browser shortcuts stay the browser's.
    if (e->ctrlKey || e->metaKey)
      return EM_FALSE;
    return WebKeyBelongsToProgram(vk) ? EM_TRUE : EM_FALSE;
  }

  static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
    TImpl& self = *static_cast<TImpl*>(user);
    self.focus = type == EMSCRIPTEN_EVENT_FOCUS;
    // Keys released while the page was in the background never sent their release.
    self.keys.ReleaseAll();
    self.Queue(TBackendEvent{self.focus ? TBackendEvent::Kind::Activate
                                        : TBackendEvent::Kind::Deactivate});
    return EM_FALSE;
  }

  // A hidden page (another tab, a minimised window) gets no key events either, and
  // need not lose the focus on the way.
  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    if (e->hidden)
      static_cast<TImpl*>(user)->keys.ReleaseAll();
    return EM_FALSE;
  }
};

TWebBackend::TWebBackend() : impl_(std::make_unique<TImpl>()) {
  impl_->focus = tobrix_web_has_focus() != 0;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, impl_.get(), EM_FALSE,
                                  &TImpl::OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, impl_.get(), EM_FALSE,
                                &TImpl::OnKey);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, impl_.get(), EM_FALSE,
                                &TImpl::OnFocus);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, impl_.get(), EM_FALSE,
                               &TImpl::OnFocus);
  emscripten_set_visibilitychange_callback(impl_.get(), EM_FALSE, &TImpl::OnVisibility);
}

TWebBackend::~TWebBackend() {
  webMessageWaker = nullptr;
  CloseAudio();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  DestroyMainWindow();
}

void TWebBackend::CreateMainWindow(const std::string&, int clientWidth, int clientHeight) {
  DestroyMainWindow();
  if (!tobrix_web_open_canvas(clientWidth, clientHeight))
    throw Exception("No display: the page has no canvas \"screen\" to draw on");
  impl_->canvas = true;
  impl_->shown.Forget();
  impl_->clientWidth = clientWidth;
  impl_->clientHeight = clientHeight;
  webPointerEvents = &impl_->events;
  tobrix_web_listen_pointer();
}

void TWebBackend::ShowMainWindow() {
  if (impl_->canvas)
    tobrix_web_clear_canvas();
  impl_->shown.Forget();
}

void TWebBackend::DestroyMainWindow() {
  if (!impl_->canvas)
    return;
  tobrix_web_stop_pointer();
  webPointerEvents = nullptr;
  tobrix_web_close_canvas();
  impl_->canvas = false;
  impl_->altEnter.Reset();
}

void TWebBackend::SetCursorVisible(bool visible) {
  tobrix_web_set_cursor(visible ? 1 : 0);
}

bool TWebBackend::HasFocus() {
  return impl_->focus;
}

bool TWebBackend::PollEvent(TBackendEvent& event) {
  if (impl_->events.empty())
    return false;
  event = impl_->events.front();
  impl_->events.pop_front();
  return true;
}

void TWebBackend::WaitEvent(TBackendEvent& event) {
  if (!PollEvent(event))
    event = TBackendEvent{TBackendEvent::Kind::Quit};
}

void TWebBackend::PostQuit() {
  impl_->events.push_back(TBackendEvent{TBackendEvent::Kind::Quit});
}

std::vector<TVideoMode> TWebBackend::DisplayModes() {
  // The canvas shows any size, scaled to the page.
  return ScaledDisplayModes(impl_->clientWidth, impl_->clientHeight);
}

bool TWebBackend::SetDisplayMode(const TVideoMode& mode) {
  // A page may only go full screen when the user asks (Alt+Enter or the page's button);
  // the mode itself is the canvas's size.
  const std::vector<TVideoMode> modes = DisplayModes();
  for (const TVideoMode& m : modes)
    if (m == mode)
      return impl_->canvas;
  return false;
}

void TWebBackend::RestoreDisplayMode() {
  tobrix_web_leave_full_screen();
}

void TWebBackend::PresentFrame(const TDirectDrawSurface& back, bool) {
  // The wait for the vertical blank is the browser's: the canvas reaches the screen at
  // the next refresh after the program hands control back.
  if (!impl_->canvas || !back.Exists() || back.IsLost() || back.BitCount() != 16)
    return;
  tobrix_web_count_frame();
  // A frame equal to the picture on the canvas is neither expanded nor put there again:
  // an untouched canvas costs the browser nothing to show.
  const int w = back.Width(), h = back.Height();
  if (!impl_->shown.Update(back.Pixels(), back.Pitch(), w, h))
    return;
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  if (impl_->rgbaBytes != bytes) {
    impl_->rgba.reset(new uint8_t[bytes]);
    impl_->rgbaBytes = bytes;
  }
  ExpandRGB565ToRGBA8888(back.Pixels(), back.Pitch(), impl_->rgba.get(), w * 4, w, h);
  tobrix_web_present(impl_->rgba.get(), w, h);
  ++impl_->picturesShown;
}

uint64_t TWebBackend::PicturesShown() const {
  return impl_->picturesShown;
}

void TWebBackend::SetPictureResting(bool resting) {
  impl_->resting = resting;
}

void TWebBackend::SetSliceTime(double milliseconds) {
  impl_->sliceTime = milliseconds;
}

void TWebBackend::SetMessageWaker(void (*waker)()) {
  webMessageWaker = waker;
}

void TWebBackend::InvalidateScreen() {
  impl_->shown.Forget();
}

void TWebBackend::ReadKeyboard(std::array<bool, 256>& down) {
  impl_->keys.Read(down);
}

void TWebBackend::ReadKeyPresses(std::array<bool, 256>& pressed) {
  impl_->keys.ReadPresses(pressed);
}

bool TWebBackend::ReadJoystick(int id, TJoystickState& state) {
  if (id != 0)
    return false;
  int32_t pad[5] = {};
  if (!tobrix_web_read_gamepad(pad, impl_->resting ? 1 : 0))
    return false;
  state = TJoystickState{pad[0], pad[1], pad[2], static_cast<uint32_t>(pad[3])};
  if (pad[4]) {
    // The standard layout's buttons 12 to 15 are the d-pad: up, down, left, right.
    const auto pressed = [&state](int button) { return ((state.Buttons >> button) & 1) != 0; };
    ApplyDirectionPad(state, pressed(14), pressed(15), pressed(12), pressed(13));
  }
  return true;
}

uint32_t TWebBackend::Milliseconds() {
  // performance.now(), whole milliseconds, wrapping at 2^32 as the frame clock expects.
  const double now = impl_->sliceTime >= 0 ? impl_->sliceTime : emscripten_get_now();
  return static_cast<uint32_t>(static_cast<uint64_t>(now));
}

uint64_t TWebBackend::Microseconds() {
  // performance.now() is a double of milliseconds, finer than a millisecond.
  const double now = impl_->sliceTime >= 0 ? impl_->sliceTime : emscripten_get_now();
  return static_cast<uint64_t>(now * 1000.0);
}

void TWebBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
  tobrix_web_show_error(caption.c_str(), text.c_str());
  impl_->SyncWithErrorDialog();
}

bool TWebBackend::ErrorBoxOpen() {
  return impl_->SyncWithErrorDialog();
}

void TWebBackend::ReportEnded() {
  tobrix_web_ended();
}

bool TWebBackend::OpenAudio(TAudioSource& source) {
  CloseAudio();
  webAudioBlock.assign(static_cast<size_t>(kWebAudioFrames) * TAudioSource::kChannels, 0);
  if (!tobrix_web_open_audio(TAudioSource::kSampleRate, kWebAudioFrames))
    return false;
  webAudioSource = &source;
  return true;
}

void TWebBackend::CloseAudio() {
  if (webAudioSource == nullptr)
    return;
  tobrix_web_close_audio();
  webAudioSource = nullptr;
}

} // namespace tobrix
