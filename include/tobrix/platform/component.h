#pragma once
#include <string>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/object.h>

namespace tobrix {

/// What happened to the component that Notification reports: opInsert, it was made
/// with the owner; opRemove, it is leaving the owner (being destroyed).
enum class TOperation { opInsert, opRemove };

/// A component: an object with an owner and a name that owns the components created
/// with it as owner. Destroying a component destroys the components it owns, the last
/// created first. When a component leaves its owner, the owner and every other
/// component of that owner receive Notification(component, opRemove), so that links
/// to it can be dropped.
class TOBRIX_API TComponent : public TObject {
public:
  /// Makes the component and hands it to owner, which from then on owns it; with no
  /// owner, whoever made it owns it.
  explicit TComponent(TComponent* owner);
  /// Destroys the components this one owns, the last created first, then leaves the
  /// owner, which tells its other components.
  ~TComponent() override;
  const char* ClassName() const override { return "TComponent"; }

  /// The component that owns this one and destroys it with itself, or none.
  TComponent* Owner() const { return owner_; }
  /// The component's name on its owner (DXDraw, DXTimer, ...); empty by default.
  const std::string& Name() const { return name_; }
  /// Renames the component; nothing else changes.
  void SetName(const std::string& name) { name_ = name; }

  /// How many components this one owns.
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  /// The owned component at index, in creation order; std::out_of_range for an index
  /// outside 0 .. ComponentCount() - 1. The pointer lives until that component is
  /// destroyed.
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }

  /// Destroys every owned component, the last created first.
  void DestroyComponents();

  /// The end-of-loading notification, given once the owner's settings have been
  /// applied to every component.
  virtual void Loaded() {}

  /// Told about components inserted into or removed from this component's owner (and
  /// about its own owned components). The base does nothing.
  virtual void Notification(TComponent* component, TOperation operation);

  /// True while the destructor chain of this component runs.
  bool Destroying() const { return destroying_; }

private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  bool destroying_ = false;
};

} // namespace tobrix
