#pragma once
#include <exception>
#include <string>

#include <tobrix/export.h>

/// \file
/// The engine's error classes, and Format, which builds their messages.

namespace tobrix {

/// The error family of the whole program. Every error carries only a message built
/// from a fixed format; the classes tell the kinds apart.
class TOBRIX_API Exception : public std::exception {
public:
  /// An error with the finished message (see Format).
  explicit Exception(std::string message) : message_(std::move(message)) {}
  /// The message, as an error box shows it.
  const std::string& Message() const { return message_; }
  /// The message; the pointer lives as long as the error.
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

/// Declares the error class Name, derived from Base with Base's constructors. The
/// engine's errors are all made this way; a program may make its own.
#define TOBRIX_ERROR_CLASS(Name, Base)                                                             \
  class TOBRIX_API Name : public Base {                                                            \
  public:                                                                                          \
    using Base::Base;                                                                              \
  }

/// An index outside a list or collection.
TOBRIX_ERROR_CLASS(EListError, Exception);
/// The family of errors of reading a stream.
TOBRIX_ERROR_CLASS(EStreamError, Exception);
/// A stream ended before the bytes asked for.
TOBRIX_ERROR_CLASS(EReadError, EStreamError);
/// A file that cannot be opened.
TOBRIX_ERROR_CLASS(EFOpenError, EStreamError);
/// Stored settings or an archive that do not read as they should.
TOBRIX_ERROR_CLASS(EFilerError, EStreamError);
/// Picture data that is not a valid picture.
TOBRIX_ERROR_CLASS(EInvalidGraphic, Exception);
/// An operation a picture cannot perform.
TOBRIX_ERROR_CLASS(EInvalidGraphicOperation, Exception);
/// A size or count beyond what memory can hold.
TOBRIX_ERROR_CLASS(EOutOfMemory, Exception);
/// A resource of the system that cannot be had.
TOBRIX_ERROR_CLASS(EOutOfResources, Exception);
/// An operation the object cannot perform in its present state.
TOBRIX_ERROR_CLASS(EInvalidOperation, Exception);
/// A value that cannot be converted or assigned to the type asked for.
TOBRIX_ERROR_CLASS(EConvertError, Exception);
/// A component used against the rules of its owner.
TOBRIX_ERROR_CLASS(EComponentError, Exception);
/// The family of errors of the display and its surfaces.
TOBRIX_ERROR_CLASS(EDirectXError, Exception);
/// The display cannot start or switch the screen.
TOBRIX_ERROR_CLASS(EDXDrawError, EDirectXError);
/// The device object of a display failed.
TOBRIX_ERROR_CLASS(EDirectDrawError, EDirectXError);
/// A surface cannot be made or used.
TOBRIX_ERROR_CLASS(EDirectDrawSurfaceError, EDirectXError);

/// One argument of Format, held as the text it puts into the message.
struct TOBRIX_API TFormatArg {
  /// A string argument, for "%s".
  TFormatArg(const std::string& s) : text(s) {}
  /// A string argument, for "%s"; copied at once.
  TFormatArg(const char* s) : text(s) {}
  /// An integer argument, for "%d", in decimal.
  TFormatArg(int v) : text(std::to_string(v)) {}
  /// An integer argument, for "%d", in decimal.
  TFormatArg(long v) : text(std::to_string(v)) {}
  /// An integer argument, for "%d", in decimal.
  TFormatArg(long long v) : text(std::to_string(v)) {}
  /// An integer argument, for "%d", in decimal.
  TFormatArg(unsigned v) : text(std::to_string(v)) {}
  /// The argument as it goes into the message.
  std::string text;
};

/// Fills a message format: each "%s" takes the next string argument and each "%d" the
/// next integer argument, in order; "%%" is a percent sign. Extra placeholders stay
/// as they are, extra arguments are ignored. Only this small subset is supported, so
/// a format can never read an argument of the wrong type.
TOBRIX_API std::string Format(const std::string& format, std::initializer_list<TFormatArg> args);

} // namespace tobrix
