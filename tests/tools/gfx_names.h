/*
 * Gives the picture names the tests expect in the archive. There are sixteen hero names from eight
 * facings and two suffixes, such as "tobrix_seeup+right_go", and GfxAllNames puts five scene
 * pictures before them.
 */
#pragma once
#include <string>
#include <vector>

// The pictures the scene and the hero look up by name.
inline std::vector<std::string> GfxHeroNames() {
  std::vector<std::string> names;
  for (const char* suffix : {"_stop", "_go"})
    for (const char* facing :
         {"up", "up+right", "right", "down+right", "down", "down+left", "left", "up+left"})
      names.push_back(std::string("tobrix_see") + facing + suffix);
  return names;
}

inline std::vector<std::string> GfxAllNames() {
  std::vector<std::string> names = {"background_sky", "iso_ground", "iso_ground2", "tree01",
                                    "stones01"};
  for (const std::string& n : GfxHeroNames())
    names.push_back(n);
  return names;
}
