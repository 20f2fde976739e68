#include "DiruzeziDar.h"
#include "EquipmentPage.h"
#include "PageSchemes.h"
#include "ProfilePage.h"
#include "StatisticsPage.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  RegisterProfilePage();
  RegisterEquipmentPage();
  RegisterStatisticsPage();
  return DiruzeziDar::Run(argc, argv);
}
