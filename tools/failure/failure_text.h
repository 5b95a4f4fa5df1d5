#pragma once
#include <exception>
#include <string>

// The line a command-line tool prints for an error that ends it and that carries no
// message of its own (the tools' own errors and the program's errors do): action,
// what could not be done ("cannot make my.tfx from my-art"), then why, in words. The
// standard library's exceptions name themselves ("std::bad_alloc") or the code they
// came from, which tells a user nothing; here they become a reason.
std::string FailureText(const std::string& action, const std::exception_ptr& error);
