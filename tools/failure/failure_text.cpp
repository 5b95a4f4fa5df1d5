/*
 * Turns a stored exception into one line by rethrowing it and letting the handlers below match its
 * type, most specific first.
 */
#include "failure_text.h"

#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

std::string FailureText(const std::string& action, const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return action + ": there is not enough memory";
  } catch (const std::length_error&) {
    return action + ": it needs more memory than this system can address";
  } catch (const std::filesystem::filesystem_error& e) {
    std::string text = action + ": ";
    if (!e.path1().empty())
      text += e.path1().string() + ": ";
    return text + e.code().message();
  } catch (const std::system_error& e) {
    return action + ": " + e.code().message();
  } catch (const std::exception& e) {
    return action + ": an unexpected error (" + e.what() + ")";
  } catch (...) {
    return action + ": an unexpected error";
  }
}
