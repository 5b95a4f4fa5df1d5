/*
 * Keeps a process-wide list of graphic classes keyed by class name and lets a picture load itself
 * from a stream that names its class. ReadData reads a one-byte length and that many name bytes,
 * looks up the factory, and lets the new graphic read the rest. The latest registration of a name
 * wins.
 */
#include <tobrix/platform/picture.h>

#include <tobrix/platform/stream.h>

namespace tobrix {

namespace {

// Registrations in the order they were made; searched from the back. A function
// local so that registrars running during static initialisation find it built.
std::vector<TGraphicClassEntry>& Registry() {
  static std::vector<TGraphicClassEntry> registry;
  return registry;
}

} // namespace

void TPicture::Assign(const TPicture& source) {
  if (&source == this)
    return;
  graphic_ = source.graphic_ ? source.graphic_->Clone() : nullptr;
}

void TPicture::ReadData(TStream& stream) {
  uint8_t length = 0;
  stream.ReadBuffer(&length, 1);
  std::string className(length, '\0');
  stream.ReadBuffer(className.data(), length);
  const TGraphicFactory factory = FindGraphicClass(className);
  // With an unknown name the picture becomes empty, and that graphic's data stays unread in the
  // stream.
  if (!factory) {
    graphic_.reset();
    return;
  }
  std::unique_ptr<TGraphic> graphic = factory();
  graphic->LoadFromStream(stream);
  // The old graphic is replaced only after loading finishes, so if LoadFromStream throws, the old
  // one stays.
  graphic_ = std::move(graphic);
}

void TPicture::RegisterGraphicClass(const std::string& extension, const std::string& description,
                                    const std::string& className, TGraphicFactory factory) {
  Registry().push_back(TGraphicClassEntry{extension, description, className, factory});
}

void TPicture::UnregisterGraphicClass(const std::string& className) {
  auto& registry = Registry();
  // Removes every registration of the name, not only the newest.
  std::erase_if(registry,
                [&](const TGraphicClassEntry& entry) { return entry.ClassName == className; });
}

TGraphicFactory TPicture::FindGraphicClass(const std::string& className) {
  const auto& registry = Registry();
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    if (it->ClassName == className)
      return it->Factory;
  return nullptr;
}

std::vector<TGraphicClassEntry> TPicture::GraphicClasses() {
  const auto& registry = Registry();
  // Newest first, the same order that FindGraphicClass searches.
  return {registry.rbegin(), registry.rend()};
}

} // namespace tobrix
