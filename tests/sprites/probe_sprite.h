#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <tobrix/sprites/sprite.h>

using TLog = std::vector<std::string>;

// A sprite for tests: every virtual call and its destruction are written to a shared
// log as "name.Call(argument)", and its hit test and collision response can be set.
class TProbe : public tobrix::TSprite {
public:
  TProbe(tobrix::TSprite* parent, std::string name, TLog& log)
      : tobrix::TSprite(parent), Name(std::move(name)), log_(log) {}
  // The same, placed at the rectangle (left, top, left + w, top + h) relative to the parent.
  TProbe(tobrix::TSprite* parent, std::string name, TLog& log, double left, double top, int32_t w,
         int32_t h);
  ~TProbe() override;

  std::string Name;
  bool HitResult = true;
  // Run inside CollideWith, Render and Advance after the call is logged.
  std::function<void(TProbe& self, tobrix::TSprite* other, bool& done)> OnCollide;
  std::function<void(TProbe& self)> OnRender;
  std::function<void(TProbe& self)> OnAdvance;

  void CollideWith(tobrix::TSprite* other, bool& done) override;
  void Render() override;
  void Advance(int32_t moveCount) override;
  bool HitTest(tobrix::TSprite* other) override;

private:
  TLog& log_;
};

// The probe's name, or the class name of any other sprite.
std::string NameOf(const tobrix::TSprite* sprite);

// The names of a sprite's children in DrawOrder, separated by blanks.
std::string DrawOrderNames(const tobrix::TSprite& parent);
// The names of a sprite's children in attachment order, separated by blanks.
std::string ChildNames(const tobrix::TSprite& parent);
// The log's entries separated by blanks.
std::string Joined(const TLog& log);
