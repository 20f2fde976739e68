/*
 * Registers the page schemes and the program's parts before the frame's Run takes over the command
 * line and supplies the exit code.
 */
#include "velorit/ui/frame/DiruzeziDar.h"
#include "PageSchemes.h"
#include "velorit/ui/VeloritParts.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  RegisterVeloritParts();
  return DiruzeziDar::Run(argc, argv);
}
