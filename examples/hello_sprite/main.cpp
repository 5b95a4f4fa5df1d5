// The hero of gfx.tfx walked by the arrows, Esc quits; `--headless LURD..` for tests.
#include <cstdio>
#include <tobrix/tobrix.h>
using namespace tobrix;
struct THelloForm : TForm {     // components made with the form as owner belong to the form
  TImageSprite* Hero = nullptr; // belongs to the scene
  void ReadState() override {
    ClientWidth = 800, ClientHeight = 600, Caption = "Hello, sprite";
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) { // a press, however short
      key == VK_ESCAPE ? Close() : void();
    };
    auto* draw = new TDXDraw(this);
    draw->AutoInitialize = true, draw->Display = {800, 600, 16}; // starts on first show
    auto* images = new TDXImageList(this);
    auto* scene = new TDXSpriteEngine(this);
    images->SetDXDraw(draw), scene->SetDXDraw(draw);
    draw->OnInitialize = [=, this](TObject*) {
      images->Items().LoadFromFile(FindDataFile("gfx.tfx"));
      Hero = new TImageSprite(scene->Engine());
      Hero->Image = images->Items().FindItem("tobrix_seeright_stop");
      Hero->Width = Hero->Image->CellWidth(), Hero->Height = Hero->Image->CellHeight();
    };
    auto* timer = new TDXTimer(this); // a frame whenever the program is idle
    timer->Interval = 0, timer->OnTimer = [=, this](TObject*, int32_t ms) {
      std::array<bool, 256> down; // the keys held now, by virtual-key code
      Application->Backend().ReadKeyboard(down);
      if (!Hero || !draw->ReadyToDraw())
        return;
      Hero->X += 0.2 * ms * (down[VK_RIGHT] - down[VK_LEFT]);
      Hero->Y += 0.2 * ms * (down[VK_DOWN] - down[VK_UP]);
      draw->BackSurface()->FillSurface(0);
      scene->DrawAll(), draw->Present();
    };
  }
};
int main(int argc, char** argv) try {
  const std::string keys = argc == 3 && std::string(argv[1]) == "--headless" ? argv[2] : "";
  TOffscreenBackend offscreen; // no window: the keys and the clock are set below
  TSdlBackend window;
  window.SetStartWindowed(true);
  TApplication app(keys.empty() ? static_cast<TBackend&>(window) : offscreen);
  THelloForm* form = nullptr;
  app.CreateForm(form);
  if (keys.empty())
    return app.Run(), 0;
  app.ShowMainForm();
  for (char key : keys) { // VK_LEFT, VK_UP, VK_RIGHT and VK_DOWN are in a row
    for (int i = 0; i < 4; ++i)
      offscreen.SetKeyDown(VK_LEFT + i, key == "LURD"[i]);
    offscreen.AdvanceTime(16), app.Idle();
  }
  for (const auto& box : offscreen.ErrorBoxes())
    return std::fprintf(stderr, "hello_sprite: %s\n", box.text.c_str()), 1;
  uint32_t sum = 2166136261u; // FNV-1a of the last frame, for comparing runs
  for (uint16_t pixel : offscreen.Screen())
    sum = (sum ^ pixel) * 16777619u;
  std::printf("hero at %g %g, frame %08x\n", form->Hero->X, form->Hero->Y, sum);
} catch (const std::exception& e) {
  return std::fprintf(stderr, "hello_sprite: %s\n", e.what()), 1;
}
