// The sentence a tool prints for an error that has no message of its own.
#include "failure_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

// One case: a name for the test, a callable that throws, and the whole sentence FailureText must
// give for what it throws.
struct TFailureCase {
  std::string name;
  std::function<void()> fail;
  std::string text;
};

class FailureTextOf : public ::testing::TestWithParam<TFailureCase> {};

// Whatever the callable throws is caught as an exception_ptr, so an int reaches FailureText by the
// same path as a standard exception. ASSERT_TRUE stops the case when nothing is thrown.
TEST_P(FailureTextOf, SaysWhatCouldNotBeDoneAndWhy) {
  std::exception_ptr error;
  try {
    GetParam().fail();
  } catch (...) {
    error = std::current_exception();
  }
  ASSERT_TRUE(error);
  // Every case passes the same prefix, so each expected text starts with "cannot make my.tfx from
  // art: " and only the cause after the colon differs.
  EXPECT_EQ(FailureText("cannot make my.tfx from art", error), GetParam().text);
}

// reserve beyond max_size throws std::length_error, and it gets its own sentence apart from other
// standard errors. The last lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Errors, FailureTextOf,
    ::testing::Values(
        TFailureCase{"BadAlloc", [] { throw std::bad_alloc(); },
                     "cannot make my.tfx from art: there is not enough memory"},
        TFailureCase{"BadArrayNewLength", [] { throw std::bad_array_new_length(); },
                     "cannot make my.tfx from art: there is not enough memory"},
        TFailureCase{"VectorTooLong",
                     [] { std::vector<int>().reserve(std::vector<int>().max_size() + 1); },
                     "cannot make my.tfx from art: it needs more memory than this system can "
                     "address"},
        TFailureCase{"FilesystemError",
                     [] {
                       // The error carries both a message and a path, but the expected text keeps
                       // only the path and the error code's message.
                       throw std::filesystem::filesystem_error(
                           "cannot create directories", "art/out",
                           std::make_error_code(std::errc::permission_denied));
                     },
                     "cannot make my.tfx from art: art/out: Permission denied"},
        TFailureCase{"SystemError",
                     [] { throw std::system_error(std::make_error_code(std::errc::io_error)); },
                     "cannot make my.tfx from art: Input/output error"},
        TFailureCase{"OtherStandardError", [] { throw std::out_of_range("vector::at"); },
                     "cannot make my.tfx from art: an unexpected error (vector::at)"},
        TFailureCase{"NotAStandardError", [] { throw 42; },
                     "cannot make my.tfx from art: an unexpected error"}),
    [](const auto& info) { return info.param.name; });

} // namespace
