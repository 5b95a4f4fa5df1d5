#pragma once
#include <exception>
#include <string>

#include <tobrix/export.h>

namespace tobrix {

// The error family of the whole program. Every error carries only a message built
// from a fixed format; the classes tell the kinds apart.
class TOBRIX_API Exception : public std::exception {
public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

#define TOBRIX_ERROR_CLASS(Name, Base)                                                             \
  class TOBRIX_API Name : public Base {                                                            \
  public:                                                                                          \
    using Base::Base;                                                                              \
  }

TOBRIX_ERROR_CLASS(EListError, Exception);
TOBRIX_ERROR_CLASS(EStreamError, Exception);
TOBRIX_ERROR_CLASS(EReadError, EStreamError);
TOBRIX_ERROR_CLASS(EFOpenError, EStreamError);
TOBRIX_ERROR_CLASS(EFilerError, EStreamError);
TOBRIX_ERROR_CLASS(EInvalidGraphic, Exception);
TOBRIX_ERROR_CLASS(EInvalidGraphicOperation, Exception);
TOBRIX_ERROR_CLASS(EOutOfMemory, Exception);
TOBRIX_ERROR_CLASS(EOutOfResources, Exception);
TOBRIX_ERROR_CLASS(EInvalidOperation, Exception);
TOBRIX_ERROR_CLASS(EConvertError, Exception);
TOBRIX_ERROR_CLASS(EComponentError, Exception);
TOBRIX_ERROR_CLASS(EDirectXError, Exception);
TOBRIX_ERROR_CLASS(EDXDrawError, EDirectXError);
TOBRIX_ERROR_CLASS(EDirectDrawError, EDirectXError);
TOBRIX_ERROR_CLASS(EDirectDrawSurfaceError, EDirectXError);

// Fills a message format: each "%s" takes the next string argument and each "%d" the
// next integer argument, in order; "%%" is a percent sign. Extra placeholders stay
// as they are, extra arguments are ignored. Only this small subset is supported, so
// a format can never read an argument of the wrong type.
struct TOBRIX_API TFormatArg {
  TFormatArg(const std::string& s) : text(s) {}
  TFormatArg(const char* s) : text(s) {}
  TFormatArg(int v) : text(std::to_string(v)) {}
  TFormatArg(long v) : text(std::to_string(v)) {}
  TFormatArg(long long v) : text(std::to_string(v)) {}
  TFormatArg(unsigned v) : text(std::to_string(v)) {}
  std::string text;
};

TOBRIX_API std::string Format(const std::string& format, std::initializer_list<TFormatArg> args);

} // namespace tobrix
