#pragma once
#include <stdexcept>
#include <string>

// An error of packing: bad input (manifest, PNG, a picture the chosen encoding cannot
// hold) or an output that cannot be written. The message is what tfxpack prints
// after "tfxpack: ".
class EPackError : public std::runtime_error {
public:
  explicit EPackError(const std::string& message) : std::runtime_error(message) {}
};
