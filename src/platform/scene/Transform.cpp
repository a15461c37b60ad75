#include "platform/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Object.h"

namespace ca {

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::MarkDirty() {
    if (dirty_) return;  // everything below is already dirty
    dirty_ = true;
    for (Object* c : children_) c->transform.MarkDirty();
}

void Transform::Refresh() const {
    if (!dirty_) return;
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
    if (parent_) {
        world_ = parent_->transform.WorldMatrix() * local;
        worldRotation_ = glm::normalize(parent_->transform.Rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const Mat4& Transform::WorldMatrix() const {
    Refresh();
    return world_;
}
Vec3 Transform::Position() const { return Vec3(WorldMatrix()[3]); }
Quat Transform::Rotation() const {
    Refresh();
    return worldRotation_;
}
Vec3 Transform::LossyScale() const {
    Vec3 s = localScale_;
    for (Object* p = parent_; p; p = p->transform.parent_) s *= p->transform.localScale_;
    return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(WorldMatrix() * Vec4(local, 1)); }
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Rotation and scale undone separately: cheaper than a 4x4 inverse, and exact for the
    // unskewed hierarchies the game builds.
    Vec3 s = LossyScale();
    Vec3 local = glm::inverse(Rotation()) * (world - Position());
    return Vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0);
}

void Transform::SetPosition(Vec3 p) {
    if (parent_) {
        SetLocalPosition(parent_->transform.InverseTransformPoint(p));
    } else {
        SetLocalPosition(p);
    }
}
void Transform::SetRotation(Quat q) {
    if (parent_) {
        SetLocalRotation(glm::inverse(parent_->transform.Rotation()) * q);
    } else {
        SetLocalRotation(q);
    }
}
void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Ref<Object> Transform::Parent() const { return parent_ ? parent_->Self() : Ref<Object>(); }
Ref<Object> Transform::Child(int i) const {
    if (i < 0 || i >= ChildCount()) return {};
    return children_[i]->Self();
}

void Transform::SetParent(Ref<Object> parentRef, bool keepWorld) {
    Object* parent = parentRef.Get();
    if (parent == parent_) return;
    // Refuse cycles: a parent may not be this object or one of its descendants.
    for (Object* p = parent; p; p = p->transform.parent_)
        if (p == owner_) return;
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    if (parent_) {
        auto& sib = parent_->transform.children_;
        sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->transform.children_.push_back(owner_);
    dirty_ = false;
    MarkDirty();
    if (keepWorld) {
        Vec3 ps = parent_ ? parent_->transform.LossyScale() : Vec3(1);
        localScale_ = scale / ps;
        SetPosition(pos);
        SetRotation(rot);
    }
    owner_->ParentChanged();
}

void Transform::DetachForDestroy() {
    if (parent_) {
        auto& sib = parent_->transform.children_;
        sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
        parent_ = nullptr;
    }
}

}  // namespace ca
