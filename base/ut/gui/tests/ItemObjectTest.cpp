/*
 * Checks that a pointer kept in a list item's data is given back only when asked for as the type
 * it was stored with.
 */
#include "ItemObject.h"

#include <gtest/gtest.h>

#include <QListWidgetItem>

namespace {

struct Photo {
  int id = 0;
};
// Same layout as Photo, so only the type itself can tell the two apart.
struct Route {
  int id = 0;
};

TEST(ItemObjectTest, AnObjectComesBackOnlyAsItsOwnType) {
  Photo photo{7};
  QListWidgetItem item;
  item.setData(Qt::UserRole, ItemObject(&photo));
  EXPECT_EQ(ObjectOfItem<Photo>(item.data(Qt::UserRole)), &photo);
  EXPECT_EQ(ObjectOfItem<Route>(item.data(Qt::UserRole)), nullptr) << "another type reads as null";
  EXPECT_EQ(ObjectOfItem<Photo>(item.data(Qt::UserRole + 1)), nullptr) << "no data reads as null";
  item.setData(Qt::UserRole, 42);
  EXPECT_EQ(ObjectOfItem<Photo>(item.data(Qt::UserRole)), nullptr) << "a number is no object";
  item.setData(Qt::UserRole, ItemObject<Photo>(nullptr));
  EXPECT_EQ(ObjectOfItem<Photo>(item.data(Qt::UserRole)), nullptr);
}

}  // namespace
