/*
 * An object takes its id from one table and returns it on destruction, so the table must outlive
 * it.
 */
#include "platform/object/object.h"

#include "platform/object/object_table.h"

namespace kel {

void Object::Join(ObjectTable& table) {
  KEL_ASSERT(!_table, "an object joined a scene twice: a component can be added to one object only");
  _table = &table;
  _id = table.Add();
}

Object::~Object() {
  if (_table) _table->Remove(_id);
}

}  // namespace kel
