#include "DiruzeziDar.h"
#include "PageSchemes.h"
#include "ProfilePage.h"
#include "StatisticsPage.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  RegisterProfilePage();
  RegisterStatisticsPage();
  return DiruzeziDar::Run(argc, argv);
}
