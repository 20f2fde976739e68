#include "DiruzeziDar.h"
#include "PageSchemes.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  return DiruzeziDar::Run(argc, argv);
}
