// The hero of gfx.tfx walks with the arrows (or W, A, S, D) until Esc.
#include <cstdio>
#include <tobrix/tobrix.h>
using namespace tobrix;
struct THelloForm : TForm {
  TDXDraw* Draw = new TDXDraw(this); // the form owns the components made with it as owner
  TDXImageList* Images = new TDXImageList(this);          // the pictures, on the form's one display
  TDXSpriteEngine* Scene = new TDXSpriteEngine(this);     // the scene, drawn onto it
  TImageSprite* Hero = new TImageSprite(Scene->Engine()); // belongs to the scene
  TDXInput* Input = new TDXInput(this); // the arrows, W, A, S, D and the keypad steer
  TDXTimer* Timer = new TDXTimer(this);
  void ReadState() override {
    Caption = "Hello, sprite";
    Draw->Display = {800, 600, 16}; // the window and the back surface take this size
    Draw->AutoInitialize = true;    // starts when the window first shows
    Images->Items().LoadFromFile(FindDataFile("gfx.tfx"));
    Hero->SetImage(Images->Items().FindItem("tobrix_seeright_stop"));
    Timer->Interval = 0; // a tick per frame of the screen
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
      if (key == VK_ESCAPE)
        Close();
    };
    Timer->OnTimer = [this](TObject*, int32_t ms) {
      if (!Draw->ReadyToDraw())
        return;
      Input->PollInput();
      Hero->X += 0.2 * ms * (Input->States.Contains(stRight) - Input->States.Contains(stLeft));
      Hero->Y += 0.2 * ms * (Input->States.Contains(stDown) - Input->States.Contains(stUp));
      Draw->BackSurface()->FillSurface(0);
      Scene->DrawAll();
      Draw->Present();
    };
  }
};
int main(int argc, char** argv) try {
  const bool headless = argc == 3 && std::string(argv[1]) == "--headless";
  TOffscreenBackend offscreen; // for --headless LURD..: no window, one 16 ms frame per letter
  TSdlBackend window;
  window.SetStartWindowed(true);
  TApplication app(headless ? static_cast<TBackend&>(offscreen) : window);
  THelloForm* form = nullptr;
  app.CreateForm(form);
  if (headless) {
    app.ShowMainForm();
    for (char letter : std::string(argv[2])) {
      for (int i = 0; i < 4; ++i) // VK_LEFT, VK_UP, VK_RIGHT and VK_DOWN are in a row
        offscreen.SetKeyDown(VK_LEFT + i, letter == "LURD"[i]);
      offscreen.AdvanceTime(16);
      app.Idle();
    }
    uint32_t sum = 2166136261u; // FNV-1a of the last frame, for comparing runs
    for (uint16_t pixel : offscreen.Screen())
      sum = (sum ^ pixel) * 16777619u;
    std::printf("hero at %g %g, frame %08x\n", form->Hero->X, form->Hero->Y, sum);
  } else
    app.Run();
} catch (const std::exception& e) {
  std::fprintf(stderr, "hello_sprite: %s\n", e.what());
  return 1;
}
