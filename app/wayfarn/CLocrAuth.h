#pragma once

#include <string>

// A locr account: user name and password.
struct CLocrAuth_C {
  std::u16string userName;
  std::u16string password;
};
