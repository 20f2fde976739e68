#include "DiruzeziDar.h"
#include "PageSchemes.h"
#include "ProfilePage.h"
#include "WizardRegistration.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  RegisterProfilePage();
  RegisterVeloritWizards();
  return DiruzeziDar::Run(argc, argv);
}
