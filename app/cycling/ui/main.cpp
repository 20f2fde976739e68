#include "DiruzeziDar.h"
#include "EquipmentPage.h"
#include "PageSchemes.h"
#include "ProfilePage.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  RegisterProfilePage();
  RegisterEquipmentPage();
  return DiruzeziDar::Run(argc, argv);
}
