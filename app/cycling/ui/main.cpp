/*
 * Registers the page schemes and parts before the application runs.
 */
#include "DiruzeziDar.h"
#include "PageSchemes.h"
#include "VeloritParts.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  RegisterVeloritParts();
  return DiruzeziDar::Run(argc, argv);
}
