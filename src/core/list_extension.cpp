/*
 * Places transforms in one call: `Copy` works in world space, so differing parents do not matter,
 * while the `Clear` overloads work relative to the parent; none of them touches scale.
 */
#include "core/list_extension.h"

void TransformExtension::Copy(kel::Transform& trans, const kel::Transform& src) {
  trans.SetPosition(src.Position());
  trans.SetRotation(src.Rotation());
}

void TransformExtension::Clear(kel::Transform& trans) {
  trans.SetLocalPosition(kel::Vec3(0.0f));
  trans.SetLocalRotation(kel::Identity());
}

void TransformExtension::Clear(kel::Transform& trans, const kel::Vec3& pos) {
  trans.SetLocalPosition(pos);
  trans.SetLocalRotation(kel::Identity());
}

void TransformExtension::Clear(kel::Transform& trans, const kel::Quat& rot) {
  trans.SetLocalPosition(kel::Vec3(0.0f));
  trans.SetLocalRotation(rot);
}
