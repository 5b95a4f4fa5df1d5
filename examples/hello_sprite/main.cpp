// The hero of gfx.tfx, walked by the arrows (or W, A, S, D); Esc quits.
// `hello_sprite --headless LURD..` plays one 16 ms frame per letter without a window.
#include <cstdio>
#include <tobrix/tobrix.h>
using namespace tobrix;
struct THelloForm : TForm {     // components made with the form as owner belong to the form
  TImageSprite* Hero = nullptr; // belongs to the scene
  void ReadState() override {
    Caption = "Hello, sprite";
    ClientWidth = 800;
    ClientHeight = 600;
    auto* draw = new TDXDraw(this);
    draw->Display = {800, 600, 16};
    draw->AutoInitialize = true; // starts when the window first shows
    auto* images = new TDXImageList(this);
    images->SetDXDraw(draw);
    auto* scene = new TDXSpriteEngine(this);
    scene->SetDXDraw(draw);
    auto* input = new TDXInput(this); // the arrows, W, A, S, D and the keypad steer
    auto* timer = new TDXTimer(this);
    timer->Interval = 0; // a tick per frame of the screen
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
      if (key == VK_ESCAPE)
        Close();
    };
    draw->OnInitialize = [this, images, scene](TObject*) {
      images->Items().LoadFromFile(FindDataFile("gfx.tfx"));
      Hero = new TImageSprite(scene->Engine());
      Hero->SetImage(images->Items().FindItem("tobrix_seeright_stop"));
    };
    timer->OnTimer = [this, draw, input, scene](TObject*, int32_t ms) {
      if (Hero == nullptr || !draw->ReadyToDraw())
        return;
      input->PollInput();
      Hero->X += 0.2 * ms * (input->States.Contains(stRight) - input->States.Contains(stLeft));
      Hero->Y += 0.2 * ms * (input->States.Contains(stDown) - input->States.Contains(stUp));
      draw->BackSurface()->FillSurface(0);
      scene->DrawAll();
      draw->Present();
    };
  }
};
int main(int argc, char** argv) try {
  const bool headless = argc == 3 && std::string(argv[1]) == "--headless";
  TOffscreenBackend offscreen; // no window: the keys and the clock are set below
  TSdlBackend window;
  window.SetStartWindowed(true);
  TBackend* backend = &window;
  if (headless)
    backend = &offscreen;
  TApplication app(*backend);
  THelloForm* form = nullptr;
  app.CreateForm(form);
  if (!headless) {
    app.Run();
    return 0;
  }
  app.ShowMainForm();
  for (char letter : std::string(argv[2])) {
    for (int i = 0; i < 4; ++i) // VK_LEFT, VK_UP, VK_RIGHT and VK_DOWN are in a row
      offscreen.SetKeyDown(VK_LEFT + i, letter == "LURD"[i]);
    offscreen.AdvanceTime(16);
    app.Idle();
  }
  if (!offscreen.ErrorBoxes().empty()) {
    std::fprintf(stderr, "hello_sprite: %s\n", offscreen.ErrorBoxes()[0].text.c_str());
    return 1;
  }
  uint32_t sum = 2166136261u; // FNV-1a of the last frame, for comparing runs
  for (uint16_t pixel : offscreen.Screen())
    sum = (sum ^ pixel) * 16777619u;
  std::printf("hero at %g %g, frame %08x\n", form->Hero->X, form->Hero->Y, sum);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "hello_sprite: %s\n", e.what());
  return 1;
}
