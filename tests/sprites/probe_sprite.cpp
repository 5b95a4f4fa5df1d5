/*
 * Implements the logging probe sprite and the string helpers tests compare against. Each override
 * first appends "name.Call(argument)" to the shared log. CollideWith, Render and Advance then run
 * their optional hook, and HitTest returns HitResult. The helpers join names or log entries with
 * single blanks, so a whole order of calls is checked as one string.
 */
#include "probe_sprite.h"

using namespace tobrix;

TProbe::TProbe(TSprite* parent, std::string name, TLog& log, double left, double top, int32_t w,
               int32_t h)
    : TProbe(parent, std::move(name), log) {
  X = left;
  Y = top;
  Width = w;
  Height = h;
}

// Logging "~name" in the destructor body records each probe's destruction in the order it happens.
TProbe::~TProbe() { log_.push_back("~" + Name); }

void TProbe::CollideWith(TSprite* other, bool& done) {
  log_.push_back(Name + ".CollideWith(" + NameOf(other) + ")");
  if (OnCollide) OnCollide(*this, other, done);
}

void TProbe::Render() {
  log_.push_back(Name + ".Render");
  if (OnRender)
    OnRender(*this);
}

void TProbe::Advance(int32_t moveCount) {
  log_.push_back(Name + ".Advance(" + std::to_string(moveCount) + ")");
  if (OnAdvance)
    OnAdvance(*this);
}

bool TProbe::HitTest(TSprite* other) {
  log_.push_back(Name + ".HitTest(" + NameOf(other) + ")");
  return HitResult;
}

std::string NameOf(const TSprite* sprite) {
  // A probe shows its own name, any other sprite its class name, and a null pointer "null".
  if (auto* probe = dynamic_cast<const TProbe*>(sprite)) return probe->Name;
  return sprite ? sprite->ClassName() : "null";
}

namespace {
std::string Append(std::string list, const std::string& item) {
  // This adds no blank before the first item, so an empty list joins to "".
  return list.empty() ? item : list + " " + item;
}
} // namespace

std::string DrawOrderNames(const TSprite& parent) {
  std::string out;
  for (TSprite* s : parent.DrawOrder()) out = Append(out, NameOf(s));
  return out;
}

std::string ChildNames(const TSprite& parent) {
  std::string out;
  for (int32_t i = 0; i < parent.ChildCount(); ++i) out = Append(out, NameOf(parent.Child(i)));
  return out;
}

std::string Joined(const TLog& log) {
  std::string out;
  for (const std::string& entry : log) out = Append(out, entry);
  return out;
}
