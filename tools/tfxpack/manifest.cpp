/*
 * Builds an item's message label from its index, plus its name as UTF-8 when set.
 */
#include "manifest.h"

#include "code_page.h"

using namespace tobrix;

std::string TManifestItem::Label() const {
  std::string label = "item " + std::to_string(Index);
  if (!Settings.Name.empty())
    label += " \"" + Windows1252ToUtf8(Settings.Name) + "\"";
  return label;
}
