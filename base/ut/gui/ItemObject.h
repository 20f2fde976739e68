#pragma once

#include <QMetaType>
#include <QVariant>

// The one way an object rides in the data of a list, tree, table or combo-box item: stored with its
// type, read back only as that type. Data of another type, or none, reads as null. The item does
// not own the object.
template <typename T>
QVariant ItemObject(T* object) {
  return QVariant::fromValue(object);
}

template <typename T>
T* ObjectOfItem(const QVariant& data) {
  return data.metaType() == QMetaType::fromType<T*>() ? data.value<T*>() : nullptr;
}
