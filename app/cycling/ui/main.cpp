#include "ActivityPage.h"
#include "DiruzeziDar.h"
#include "PageSchemes.h"
#include "ProfilePage.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  RegisterProfilePage();
  RegisterActivityPage();
  return DiruzeziDar::Run(argc, argv);
}
